#include "HidrawInput.h"

#include "HidrawConnection.h"
#include "ReportDescriptor.h"
#include "Translation.h"

#include <array>
#include <cerrno>
#include <vector>

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The kernel's HID_MAX_BUFFER_SIZE: no report it hands over is longer.
constexpr std::size_t kMaxReportSize = 16384;

class HidrawInputReader final : public HidInputReader {
public:
    HidrawInputReader(int fd, std::string path, InputLayout layout)
        : m_fd(fd)
        , m_path(std::move(path))
        , m_layout(std::move(layout))
        , m_buffer(kMaxReportSize + 1)
    {
    }
    ~HidrawInputReader() override { ::close(m_fd); }
    HidrawInputReader(const HidrawInputReader &) = delete;
    HidrawInputReader &operator=(const HidrawInputReader &) = delete;

    const InputLayout &layout() const override { return m_layout; }
    int readyDescriptor() const override { return m_fd; }

    HidResult read(InputReading *reading, std::chrono::milliseconds timeout) override
    {
        // Nothing to wait for: one read says whether a report waits, and a
        // gone device fails it too.
        if (timeout.count() <= 0)
            return readWaiting(reading);
        pollfd watched{m_fd, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) {
            const int error = errno;
            // TRANSLATORS: A step that failed, for "%1: %2"; %1 is the device's path.
            return hidraw::resultFromErrno(error, withArguments(translated("poll %1"), {m_path}));
        }
        if (ready == 0)
            return HidResult::ok(0);
        // A node whose device has gone says so by hanging up.
        if ((watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (watched.revents & POLLIN) == 0)
            return gone();
        return readWaiting(reading);
    }

private:
    HidResult gone() const
    {
        return HidResult::failure(HidStatus::DeviceGone, failureDetail(readStep(m_path), unpluggedReason()));
    }

    // The oldest report waiting. The node is non-blocking, so that a report
    // taken by someone else between the poll and the read cannot hold the
    // reader: ok with nothing moved then.
    HidResult readWaiting(InputReading *reading)
    {
        // hidraw starts a numbered report with its ID and an unnumbered one
        // with its data; the report ID byte is made 0 for the latter.
        std::uint8_t *const into = m_layout.usesReportIds ? m_buffer.data() : m_buffer.data() + 1;
        m_buffer[0] = 0;
        ssize_t got = 0;
        do {
            got = ::read(m_fd, into, kMaxReportSize);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int error = errno;
            if (error == EAGAIN)
                return HidResult::ok(0);
            // The kernel's answer to a read from a node whose device has gone.
            if (error == EIO)
                return gone();
            return hidraw::resultFromErrno(error, readStep(m_path));
        }
        const std::size_t size = static_cast<std::size_t>(got) + (m_layout.usesReportIds ? 0 : 1);
        *reading = decodeInputReport(m_layout, m_buffer.data(), size);
        return HidResult::ok(size);
    }

    int m_fd;
    std::string m_path;
    InputLayout m_layout;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace

namespace hidraw {

std::unique_ptr<HidInputReader> makeInputReader(int fd, std::string path, HidResult *error)
{
    const auto descriptorUnread = [&path](int ioctlError) {
        // TRANSLATORS: A step that failed, for "%1: %2"; %1 is the device's path.
        return resultFromErrno(ioctlError, withArguments(translated("read the report descriptor of %1"), {path}));
    };
    auto fail = [&](HidResult result) -> std::unique_ptr<HidInputReader> {
        ::close(fd);
        if (error)
            *error = std::move(result);
        return nullptr;
    };
    int descriptorSize = 0;
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &descriptorSize) < 0) {
        const int ioctlError = errno;
        return fail(descriptorUnread(ioctlError));
    }
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<__u32>(descriptorSize) > HID_MAX_DESCRIPTOR_SIZE ? HID_MAX_DESCRIPTOR_SIZE
                                                                                   : static_cast<__u32>(descriptorSize);
    if (::ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) {
        const int ioctlError = errno;
        return fail(descriptorUnread(ioctlError));
    }
    ReportDescription description = parseReportDescriptor(descriptor.value, descriptor.size);
    if (description.fault != ReportDescriptorFault::None) {
        // TRANSLATORS: %1 is the device's path, %2 what is wrong with its
        // report descriptor (such as "truncated item"), %3 where it starts.
        const std::string pattern = translated("the report descriptor of %1 does not parse (%2 at byte %3)");
        return fail(HidResult::failure(
            HidStatus::TransferFailed,
            withArguments(pattern, {path, translated(describeReportDescriptorFault(description.fault)),
                                    std::to_string(description.faultOffset)})));
    }
    if (error)
        *error = HidResult::ok();
    return std::make_unique<HidrawInputReader>(fd, std::move(path), std::move(description.input));
}

} // namespace hidraw
