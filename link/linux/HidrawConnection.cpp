#include "HidrawConnection.h"

#include "FairLockQueue.h"
#include "Translation.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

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

HidResult lockFailure(const std::string &path, int error)
{
    return HidResult::failure(HidStatus::TransferFailed, failureDetail(lockStep(path), std::strerror(error)));
}

// hidraw moves exactly the length it is given: HIDIOCSFEATURE sends `size`
// bytes, HIDIOCGFEATURE asks for `size` and returns what the device answered.
// Sizing each report to its declared length is the caller's business.
// The lock that Qorvane's programs share on a node is flock on it. A flock
// belongs to the open file, not to the descriptor: a duplicate of the
// connection's descriptor holds the very lock the connection holds. So a
// thread can wait for it in the kernel, with a blocking flock on such a
// duplicate, while the program goes on; once it returns, the connection
// holds the lock. flock has no timeout: a wait given up goes on in the
// kernel until the holder lets go, and then lets go itself at once.
// The place in the queue of programs (FairLockQueue) is held by the same open
// file, from before the flock is asked for until after it is let go.
struct FlockShared {
    explicit FlockShared(int fd)
        : lockFd(::dup(fd))
        , queue(lockFd)
    {
    }
    ~FlockShared()
    {
        if (lockFd >= 0)
            ::close(lockFd);
    }
    FlockShared(const FlockShared &) = delete;
    FlockShared &operator=(const FlockShared &) = delete;

    // One wait in the kernel, and who is told of its end.
    struct Wait {
        LockGranted granted; // empty once given up
        bool ended = false;
        bool grantedLock = false; // it ended holding the lock
    };

    void letGoUnlessTaken()
    {
        if (!taken)
            letGo();
    }

    // The flock first, so that the program behind, woken by the place it
    // waits for, finds the joystick free.
    void letGo()
    {
        ::flock(lockFd, LOCK_UN);
        queue.leave();
    }

    std::mutex mutex; // guards everything below, from the connection, its requests and the waiting thread
    const int lockFd;
    // Used by the waiting thread alone until its wait has ended, and by the
    // connection alone otherwise.
    FairLockQueue queue;
    bool taken = false; // the connection's tryLock() holds the lock
    std::shared_ptr<Wait> wait;
};

class FlockRequest final : public LockRequest {
public:
    FlockRequest(std::shared_ptr<FlockShared> shared, std::shared_ptr<FlockShared::Wait> wait)
        : m_shared(std::move(shared))
        , m_wait(std::move(wait))
    {
    }
    ~FlockRequest() override
    {
        const std::lock_guard<std::mutex> guard(m_shared->mutex);
        m_wait->granted = nullptr;
        if (m_wait->grantedLock)
            m_shared->letGoUnlessTaken();
    }
    FlockRequest(const FlockRequest &) = delete;
    FlockRequest &operator=(const FlockRequest &) = delete;

private:
    std::shared_ptr<FlockShared> m_shared;
    std::shared_ptr<FlockShared::Wait> m_wait;
};

void waitInTheKernel(std::shared_ptr<FlockShared> shared, std::shared_ptr<FlockShared::Wait> wait, std::string path)
{
    shared->queue.join();
    shared->queue.waitUntilFirst();
    int locked = 0;
    do {
        locked = ::flock(shared->lockFd, LOCK_EX);
    } while (locked < 0 && errno == EINTR);
    const int error = errno;

    const std::lock_guard<std::mutex> guard(shared->mutex);
    wait->ended = true;
    wait->grantedLock = locked == 0;
    if (shared->wait == wait)
        shared->wait.reset();
    if (!wait->grantedLock)
        shared->queue.leave();
    if (!wait->granted) {
        if (wait->grantedLock)
            shared->letGoUnlessTaken(); // given up meanwhile
        return;
    }
    const LockGranted granted = std::exchange(wait->granted, nullptr);
    granted(locked == 0 ? HidResult::ok() : lockFailure(path, error));
}

class HidrawConnection final : public HidConnection {
public:
    HidrawConnection(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
        , m_shared(std::make_shared<FlockShared>(fd))
    {
    }
    ~HidrawConnection() override { ::close(m_fd); }
    HidrawConnection(const HidrawConnection &) = delete;
    HidrawConnection &operator=(const HidrawConnection &) = delete;

    HidResult setFeature(const std::uint8_t *data, std::size_t size) override
    {
        // HIDIOCSFEATURE only reads the buffer; the request is declared
        // read-write because the kernel defines it that way.
        HidResult sent = transfer(FeatureDirection::Set, const_cast<std::uint8_t *>(data), size);
        if (sent && sent.transferred < size) {
            // TRANSLATORS: Why a transfer failed, for "%1: %2". English says
            // "bytes" for a size of 1 too.
            const std::string why = translatedCount("sent %1 of %2 bytes", "sent %1 of %2 bytes", size);
            return HidResult::failure(
                HidStatus::TransferFailed,
                failureDetail(describe(FeatureDirection::Set, data[0]),
                              withArguments(why, {std::to_string(sent.transferred), std::to_string(size)})));
        }
        return sent;
    }

    HidResult getFeature(std::uint8_t *data, std::size_t size) override
    {
        // The kernel copies only the bytes of the reply, so whatever lies
        // beyond them in the caller's buffer stays as it was.
        return transfer(FeatureDirection::Get, data, size);
    }

    // flock on the node: every program that opens the same /dev/hidrawN and
    // locks it is held off, whoever runs it, and the lock dies with the
    // descriptor, so a program that crashes leaves none behind.
    HidResult tryLock() override
    {
        const std::lock_guard<std::mutex> guard(m_shared->mutex);
        // A program that asks while others wait in line, or while this
        // connection's own wait is still in it, goes behind them.
        if (m_shared->wait || !m_shared->queue.mayAskNow())
            return busy();
        int locked = 0;
        do {
            locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
        } while (locked < 0 && errno == EINTR);
        if (locked == 0) {
            m_shared->taken = true;
            return HidResult::ok();
        }
        const int error = errno;
        m_shared->queue.leave();
        return error == EWOULDBLOCK ? busy() : lockFailure(m_path, error);
    }

    void unlock() override
    {
        const std::lock_guard<std::mutex> guard(m_shared->mutex);
        m_shared->taken = false;
        m_shared->letGo();
    }

    std::unique_ptr<LockRequest> waitForLock(LockGranted granted) override
    {
        const std::lock_guard<std::mutex> guard(m_shared->mutex);
        if (m_shared->lockFd < 0) {
            granted(lockFailure(m_path, EBADF));
            return nullptr;
        }
        // A wait given up that is still in the kernel keeps its place.
        if (!m_shared->wait) {
            m_shared->wait = std::make_shared<FlockShared::Wait>();
            std::thread(waitInTheKernel, m_shared, m_shared->wait, m_path).detach();
        }
        m_shared->wait->granted = std::move(granted);
        return std::make_unique<FlockRequest>(m_shared, m_shared->wait);
    }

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
    HidResult busy() const
    {
        // TRANSLATORS: %1 is the device's path.
        const std::string busy = translated("%1 is locked by another program");
        return HidResult::failure(HidStatus::Busy, withArguments(busy, {m_path}));
    }

    std::string describe(FeatureDirection direction, std::uint8_t reportId) const
    {
        return featureTransferName(direction, reportId, m_path);
    }

    HidResult transfer(FeatureDirection direction, std::uint8_t *data, std::size_t size)
    {
        if (data == nullptr || size == 0) {
            // TRANSLATORS: Why a transfer failed, for "%1: %2".
            const std::string why = translated("empty buffer");
            return HidResult::failure(HidStatus::TransferFailed,
                                      failureDetail(featureTransferName(direction, m_path), why));
        }
        const std::string what = describe(direction, data[0]);
        if (size > kMaxTransferSize) {
            // TRANSLATORS: Why a transfer failed, for "%1: %2". %2 is the
            // most the kernel's hidraw driver moves in one transfer.
            const std::string why = translatedCount("%1 bytes is more than hidraw moves at once (%2)",
                                                    "%1 bytes is more than hidraw moves at once (%2)", size);
            return HidResult::failure(
                HidStatus::TransferFailed,
                failureDetail(what, withArguments(why, {std::to_string(size), std::to_string(kMaxTransferSize)})));
        }

        const unsigned long request = direction == FeatureDirection::Set ? HIDIOCSFEATURE(size) : HIDIOCGFEATURE(size);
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
    std::shared_ptr<FlockShared> m_shared;
};

} // namespace

namespace hidraw {

HidResult resultFromErrno(int error, const std::string &what)
{
    const std::string detail = failureDetail(what, std::strerror(error));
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
