#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// Outcome of a call into the HID layer. Every call that can fail says so and
// keeps why, so that the window and qorvanectl can tell the user something
// useful instead of silently showing stale values.
enum class HidStatus {
    Ok,
    PermissionDenied, // the device node exists but we may not open it
    DeviceGone,       // unplugged, before or during the call
    TransferFailed,   // the device refused the report, or moved fewer bytes
    Busy,             // another program kept the device locked for longer than we wait
};

struct HidResult {
    HidStatus status = HidStatus::Ok;
    std::string detail; // a short technical cause, e.g. "open /dev/hidraw3: Permission denied"
    // Bytes the transfer moved, report ID included. A fetch may succeed with
    // fewer bytes than asked: the device decides how long its reply is.
    std::size_t transferred = 0;

    static HidResult ok(std::size_t transferred = 0) { return {HidStatus::Ok, {}, transferred}; }
    static HidResult failure(HidStatus status, std::string detail) { return {status, std::move(detail), 0}; }

    bool isOk() const { return status == HidStatus::Ok; }
    explicit operator bool() const { return isOk(); }
};

// "set feature report 0x59 on /dev/hidraw3": how every backend names the
// transfer that a failure's detail is about.
std::string featureTransferName(const char *direction, std::uint8_t reportId, const std::string &path);
