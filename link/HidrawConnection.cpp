#include "HidrawConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The size field of an ioctl request is this wide; a longer length would
// spill into the other fields and make a different request.
constexpr std::size_t kMaxTransferSize = _IOC_SIZEMASK;
static_assert(kMaxTransferSize == 16383);

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class HidrawConnection final : public HidConnection {
public:
    HidrawConnection(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    ~HidrawConnection() override { ::close(m_fd); }
    HidrawConnection(const HidrawConnection &) = delete;
    HidrawConnection &operator=(const HidrawConnection &) = delete;

    HidResult setFeature(const std::uint8_t *data, std::size_t size) override
    {
        // HIDIOCSFEATURE only reads the buffer; the request is declared
        // read-write because the kernel defines it that way.
        return transfer(Kind::Set, const_cast<std::uint8_t *>(data), size);
    }

    HidResult getFeature(std::uint8_t *data, std::size_t size) override
    {
        return transfer(Kind::Get, data, size);
    }

private:
    enum class Kind { Set, Get };

    HidResult transfer(Kind kind, std::uint8_t *data, std::size_t size)
    {
        const QString verb = kind == Kind::Set ? QStringLiteral("set") : QStringLiteral("get");
        if (data == nullptr || size == 0) {
            return HidResult::failure(HidStatus::TransferFailed,
                                      QStringLiteral("%1 feature report on %2: empty buffer").arg(verb, m_path));
        }
        const QString what = QStringLiteral("%1 feature report 0x%2 on %3")
                                 .arg(verb, QString::number(data[0], 16).rightJustified(2, u'0'), m_path);
        if (size > kMaxTransferSize) {
            return HidResult::failure(HidStatus::TransferFailed,
                                      QStringLiteral("%1: %2 bytes is more than hidraw moves at once (%3)")
                                          .arg(what)
                                          .arg(size)
                                          .arg(kMaxTransferSize));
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

        const auto count = static_cast<std::size_t>(moved);
        if (count < size) {
            if (kind == Kind::Get)
                std::fill(data + count, data + size, std::uint8_t{0}); // no stale bytes pass for a reply
            return HidResult::failure(HidStatus::TransferFailed,
                                      QStringLiteral("%1: %2 %3 of %4 bytes")
                                          .arg(what, kind == Kind::Set ? QStringLiteral("sent") : QStringLiteral("got"))
                                          .arg(count)
                                          .arg(size));
        }
        return HidResult::ok();
    }

    int m_fd;
    QString m_path;
};

} // namespace

namespace hidraw {

HidResult resultFromErrno(int error, const QString &what)
{
    const QString detail = QStringLiteral("%1: %2").arg(what, errnoText(error));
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

std::unique_ptr<HidConnection> makeConnection(int fd, QString path)
{
    return std::make_unique<HidrawConnection>(fd, std::move(path));
}

} // namespace hidraw
