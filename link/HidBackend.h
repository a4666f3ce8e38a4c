#pragma once

#include "HidResult.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The class GUID that Windows reports for every HID device. Backends report
// it in this lower-case form for each device they list.
inline constexpr char kHidSetupClassGuid[] = "{745a17a0-74d3-11d0-b6fe-00a0c90f57da}";

// What a backend knows about a present HID device without opening it.
struct HidDeviceInfo {
    // Identifies this appearance of the device: a device that is unplugged
    // and plugged in again gets a new key, even where the OS reuses the node.
    QString instanceKey;
    QString path;           // what open() needs, e.g. /dev/hidraw3
    QString setupClassGuid; // empty when it cannot be read
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    QString productName;    // at most 254 UTF-16 units, empty when there is none
    // Largest feature report in bytes plus one for the report ID (which counts
    // even when the device uses no IDs); 0 when there is no feature report.
    std::uint32_t featureReportByteLength = 0;
};

// An open device. Buffers start with the report ID in byte 0 and their size
// counts it.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    virtual HidResult setFeature(const std::uint8_t *data, std::size_t size) = 0;
    virtual HidResult getFeature(std::uint8_t *data, std::size_t size) = 0;
};

// The one OS-specific seam of the HID layer: list the devices, tell when the
// set changes, open one. Everything runs on the thread that owns the backend.
class HidBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HidBackend() override = default;

    // The devices present now, in a stable order.
    virtual std::vector<HidDeviceInfo> devices() const = 0;

    // Opens the device read-write. On failure returns null and fills *error.
    virtual std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) = 0;

    // Whether open() would be allowed, without opening (used to tell the user
    // early that a permission rule is missing).
    virtual HidResult checkAccess(const HidDeviceInfo &device) const = 0;

signals:
    // The set of devices may have changed; devices() tells the new set.
    void devicesChanged();
};
