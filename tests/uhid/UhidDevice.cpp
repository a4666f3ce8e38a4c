/*
 * Speaks the uhid protocol over one file descriptor. Outgoing calls fill a zeroed uhid_event and
 * hand it to write(), while readEvent() brings in the kernel's requests, whose id the caller
 * passes back in the matching reply. open() has to come before create(), and m_created, set by
 * create() and cleared by destroy(), tells the destructor whether a device is still to be removed.
 */
#include "UhidDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string errnoText(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// N is taken from the array itself, so each field gets its own limit: a 64-byte field keeps at
// most 63 bytes of the text, and the rest is dropped.
template <std::size_t N>
void copyText(std::uint8_t (&field)[N], const std::string &text)
{
    // Always leaves room for the terminating zero the kernel expects.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

} // namespace

UhidDevice::~UhidDevice()
{
    if (m_fd >= 0) {
        std::string ignored;
        if (m_created)
            destroy(&ignored);
        ::close(m_fd);
    }
}

bool UhidDevice::open(const std::string &node, std::string *error)
{
    m_fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        *error = errnoText("open " + node);
        return false;
    }
    return true;
}

bool UhidDevice::write(const uhid_event &event, const char *what, std::string *error)
{
    // Each event goes out as the full struct in a single call, whatever its type. A partial count
    // sets no errno, hence the separate message below.
    const ssize_t written = ::write(m_fd, &event, sizeof event);
    if (written < 0) {
        *error = errnoText(std::string("uhid ") + what);
        return false;
    }
    if (static_cast<std::size_t>(written) != sizeof event) {
        *error = std::string("uhid ") + what + ": short write";
        return false;
    }
    return true;
}

bool UhidDevice::create(const Identity &identity, std::span<const std::uint8_t> descriptor, std::string *error)
{
    uhid_event event{};
    event.type = UHID_CREATE2;
    uhid_create2_req &create = event.u.create2;
    // A descriptor cut to fit would declare something else, so one that is too long is refused
    // before anything is sent.
    if (descriptor.size() > sizeof create.rd_data) {
        *error = "report descriptor too long for uhid";
        return false;
    }
    copyText(create.name, identity.name);
    copyText(create.phys, identity.phys);
    copyText(create.uniq, identity.uniq);
    create.rd_size = static_cast<std::uint16_t>(descriptor.size());
    create.bus = BUS_USB;
    create.vendor = identity.vendorId;
    create.product = identity.productId;
    std::copy(descriptor.begin(), descriptor.end(), create.rd_data);
    if (!write(event, "CREATE2", error))
        return false;
    m_created = true;
    return true;
}

bool UhidDevice::destroy(std::string *error)
{
    uhid_event event{};
    event.type = UHID_DESTROY;
    // Cleared before the write, so exists() is false even if the write fails, and the destructor
    // does not try a second time.
    m_created = false;
    return write(event, "DESTROY", error);
}

bool UhidDevice::readEvent(uhid_event *event, std::string *error)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, event, sizeof *event);
        // A signal that interrupts the wait is no failure; the read starts over.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = errnoText("read uhid");
            return false;
        }
        // Older kernels send shorter events; everything we read lies in the
        // common prefix, and the rest of *event is left as it was.
        if (static_cast<std::size_t>(got) < sizeof event->type) {
            *error = "read uhid: short event";
            return false;
        }
        return true;
    }
}

bool UhidDevice::replyGetReport(std::uint32_t id, std::uint16_t err, std::span<const std::uint8_t> data,
                                std::string *error)
{
    uhid_event event{};
    event.type = UHID_GET_REPORT_REPLY;
    uhid_get_report_reply_req &reply = event.u.get_report_reply;
    reply.id = id;
    reply.err = err;
    // An error reply carries no data: EIO with 129 bytes given still sends size 0. A successful
    // one is cut to the reply's buffer.
    const std::size_t size = err == 0 ? std::min(data.size(), sizeof reply.data) : 0;
    reply.size = static_cast<std::uint16_t>(size);
    std::copy_n(data.begin(), size, reply.data);
    return write(event, "GET_REPORT_REPLY", error);
}

bool UhidDevice::replySetReport(std::uint32_t id, std::uint16_t err, std::string *error)
{
    uhid_event event{};
    event.type = UHID_SET_REPORT_REPLY;
    event.u.set_report_reply.id = id;
    event.u.set_report_reply.err = err;
    return write(event, "SET_REPORT_REPLY", error);
}

bool UhidDevice::sendInput(std::span<const std::uint8_t> report, std::string *error)
{
    uhid_event event{};
    event.type = UHID_INPUT2;
    uhid_input2_req &input = event.u.input2;
    // Unlike the data of a get reply, an oversized input report is not cut but refused, and
    // nothing is sent.
    if (report.size() > sizeof input.data) {
        *error = "input report too long for uhid";
        return false;
    }
    input.size = static_cast<std::uint16_t>(report.size());
    std::copy(report.begin(), report.end(), input.data);
    return write(event, "INPUT2", error);
}
