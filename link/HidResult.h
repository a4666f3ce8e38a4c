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
    std::string detail; // a short cause, e.g. "open /dev/hidraw3: Permission denied"
    // Bytes the transfer moved, report ID included. A fetch may succeed with
    // fewer bytes than asked: the device decides how long its reply is.
    std::size_t transferred = 0;

    static HidResult ok(std::size_t transferred = 0) { return {HidStatus::Ok, {}, transferred}; }
    static HidResult failure(HidStatus status, std::string detail) { return {status, std::move(detail), 0}; }

    bool isOk() const { return status == HidStatus::Ok; }
    explicit operator bool() const { return isOk(); }
};

// A detail is for the user, in the user's language, like every other
// sentence the HID layer hands out; paths, numbers and the system's own
// text about an error go into it as they are.

// "open /dev/hidraw3: Permission denied": what failed, then why. Every
// backend puts its details together this way, so that they read alike.
std::string failureDetail(const std::string &what, const std::string &why);

// The steps that every backend takes, as a detail names what failed:
// "open /dev/hidraw3", "read /dev/hidraw3", "lock /dev/hidraw3".
std::string openStep(const std::string &path);
std::string readStep(const std::string &path);
std::string lockStep(const std::string &path);

// The reason a detail gives for a device that has gone: "the device has
// been unplugged".
std::string unpluggedReason();

enum class FeatureDirection { Set, Get };

// "set feature report 0x59 on /dev/hidraw3": how every backend names the
// transfer that a failure's detail is about.
std::string featureTransferName(FeatureDirection direction, std::uint8_t reportId, const std::string &path);
// "set feature report on /dev/hidraw3", for a transfer that has no report
// to name.
std::string featureTransferName(FeatureDirection direction, const std::string &path);
