#pragma once

#include "HidBackend.h"
#include "HidResult.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class HidDeviceController;

// The subset of the HID capabilities the program uses.
struct HidCaps {
    std::uint32_t FeatureReportByteLength = 0;
};

// One HID device as the controller hands it out. The controller owns it;
// callers hold it checked out and never delete it. Identification data is
// read when the object is created, so nothing here needs the device open.
// The transfers open the device on first use and keep it open until the
// device is checked in or unplugged.
class HidDevice {
public:
    HidDevice(HidBackend &backend, HidDeviceInfo info);
    ~HidDevice();
    HidDevice(const HidDevice &) = delete;
    HidDevice &operator=(const HidDevice &) = delete;

    QString setupClassGuid() const { return m_info.setupClassGuid; }
    std::uint16_t vendorId() const { return m_info.vendorId; }
    std::uint16_t productId() const { return m_info.productId; }
    HidCaps GetCaps() const { return {m_info.featureReportByteLength}; }
    QString GetProductName() const { return m_info.productName; }

    bool isPluggedIn() const { return m_pluggedIn; }
    bool isCheckedOut() const { return m_checkedOut; }

    // Sends `size` bytes from `data`; byte 0 is the report ID and counts.
    HidResult SetFeature(const std::uint8_t *data, std::size_t size);
    // Fetches a report of `size` bytes into `data`; byte 0 carries the report ID.
    HidResult GetFeature(std::uint8_t *data, std::size_t size);
    // Whether opening would be allowed, without opening.
    HidResult checkAccess() const;

    void close();

private:
    friend class HidDeviceController;
    HidResult ensureOpen();

    HidBackend &m_backend;
    HidDeviceInfo m_info;
    std::unique_ptr<HidConnection> m_connection;
    bool m_pluggedIn = true;
    bool m_checkedOut = false;
};
