#include "HidrawConnection.h"

#include <cerrno>
#include <cstring>

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The size field of an ioctl request is this wide; a longer length would
// spill into the other fields and make a different request.
constexpr std::size_t kMaxTransferSize = _IOC_SIZEMASK;
static_assert(kMaxTransferSize == 16383);

// hidraw moves exactly the length it is given: HIDIOCSFEATURE sends `size`
// bytes, HIDIOCGFEATURE asks for `size` and returns what the device answered.
// Sizing each report to its declared length is the caller's business.
class HidrawConnection final : public HidConnection {
public:
    HidrawConnection(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }
    ~HidrawConnection() override { ::close(m_fd); }
    HidrawConnection(const HidrawConnection &) = delete;
    HidrawConnection &operator=(const HidrawConnection &) = delete;

    HidResult setFeature(const std::uint8_t *data, std::size_t size) override
    {
        // HIDIOCSFEATURE only reads the buffer; the request is declared
        // read-write because the kernel defines it that way.
        HidResult sent = transfer(Kind::Set, const_cast<std::uint8_t *>(data), size);
        if (sent && sent.transferred < size) {
            return HidResult::failure(HidStatus::TransferFailed, describe(Kind::Set, data[0]) + ": sent "
                                                                     + std::to_string(sent.transferred) + " of "
                                                                     + std::to_string(size) + " bytes");
        }
        return sent;
    }

    HidResult getFeature(std::uint8_t *data, std::size_t size) override
    {
        // The kernel copies only the bytes of the reply, so whatever lies
        // beyond them in the caller's buffer stays as it was.
        return transfer(Kind::Get, data, size);
    }

    // flock on the node: every program that opens the same /dev/hidrawN and
    // locks it is held off, whoever runs it, and the lock dies with the
    // descriptor, so a program that crashes leaves none behind.
    HidResult tryLock() override
    {
        int locked = 0;
        do {
            locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
        } while (locked < 0 && errno == EINTR);
        if (locked == 0)
            return HidResult::ok();
        const int error = errno;
        if (error == EWOULDBLOCK)
            return HidResult::failure(HidStatus::Busy, m_path + " is locked by another program");
        return HidResult::failure(HidStatus::TransferFailed, "lock " + m_path + ": " + std::strerror(error));
    }

    void unlock() override { ::flock(m_fd, LOCK_UN); }

    // hidraw marks every open file of a device that has gone with POLLHUP
    // (and POLLERR) at once, before udev hears of it.
    bool stillAttached() const override
    {
        pollfd watched{m_fd, 0, 0};
        int ready = 0;
        do {
            ready = ::poll(&watched, 1, 0);
        } while (ready < 0 && errno == EINTR);
        return ready <= 0 || (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
    }

private:
    enum class Kind { Set, Get };

    std::string describe(Kind kind, std::uint8_t reportId) const
    {
        return featureTransferName(kind == Kind::Set ? "set" : "get", reportId, m_path);
    }

    HidResult transfer(Kind kind, std::uint8_t *data, std::size_t size)
    {
        if (data == nullptr || size == 0) {
            return HidResult::failure(HidStatus::TransferFailed, std::string(kind == Kind::Set ? "set" : "get")
                                                                     + " feature report on " + m_path
                                                                     + ": empty buffer");
        }
        const std::string what = describe(kind, data[0]);
        if (size > kMaxTransferSize) {
            return HidResult::failure(HidStatus::TransferFailed, what + ": " + std::to_string(size)
                                                                     + " bytes is more than hidraw moves at once ("
                                                                     + std::to_string(kMaxTransferSize) + ")");
        }

        const unsigned long request = kind == Kind::Set ? HIDIOCSFEATURE(size) : HIDIOCGFEATURE(size);
        int moved = 0;
        do {
            moved = ::ioctl(m_fd, request, data);
        } while (moved < 0 && errno == EINTR);
        if (moved < 0) {
            const int error = errno;
            return hidraw::resultFromErrno(error, what);
        }
        return HidResult::ok(static_cast<std::size_t>(moved) > size ? size : static_cast<std::size_t>(moved));
    }

    int m_fd;
    std::string m_path;
};

} // namespace

namespace hidraw {

HidResult resultFromErrno(int error, const std::string &what)
{
    const std::string detail = what + ": " + std::strerror(error);
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return HidResult::failure(HidStatus::PermissionDenied, detail);
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
        return HidResult::failure(HidStatus::DeviceGone, detail);
    default:
        // EPIPE lands here too: on USB it is a stall, the device refusing the
        // request while staying attached.
        return HidResult::failure(HidStatus::TransferFailed, detail);
    }
}

std::unique_ptr<HidConnection> makeConnection(int fd, std::string path)
{
    return std::make_unique<HidrawConnection>(fd, std::move(path));
}

} // namespace hidraw
