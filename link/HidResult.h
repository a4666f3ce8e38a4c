#pragma once

#include <QString>

// Outcome of a call into the HID layer. Every call that can fail says so and
// keeps why, so that the window can tell the user something useful instead
// of silently showing stale values.
enum class HidStatus {
    Ok,
    PermissionDenied, // the device node exists but we may not open it
    DeviceGone,       // unplugged, before or during the call
    TransferFailed,   // the device refused the report, or moved fewer bytes
};

struct HidResult {
    HidStatus status = HidStatus::Ok;
    QString detail; // a short technical cause, e.g. "open /dev/hidraw3: Permission denied"

    static HidResult ok() { return {}; }
    static HidResult failure(HidStatus status, QString detail) { return {status, std::move(detail)}; }

    bool isOk() const { return status == HidStatus::Ok; }
    explicit operator bool() const { return isOk(); }
};
