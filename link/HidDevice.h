#pragma once

#include "HidBackend.h"
#include "HidResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The subset of the HID capabilities the program uses.
struct HidCaps {
    std::uint32_t FeatureReportByteLength = 0;
};

// One HID device as the controller (or qorvanectl) hands it out.
// Identification data is read when the object is created, so nothing here
// needs the device open. The transfers open the device on first use and keep
// it open until close().
class HidDevice {
public:
    HidDevice(HidBackend &backend, HidDeviceInfo info);
    ~HidDevice();
    HidDevice(const HidDevice &) = delete;
    HidDevice &operator=(const HidDevice &) = delete;

    const HidDeviceInfo &info() const { return m_info; }
    const std::string &setupClassGuid() const { return m_info.setupClassGuid; }
    std::uint16_t vendorId() const { return m_info.vendorId; }
    std::uint16_t productId() const { return m_info.productId; }
    HidCaps GetCaps() const { return {m_info.featureReportByteLength}; }
    const std::string &GetProductName() const { return m_info.productName; }

    // How many bytes a transfer of report `reportId` moves when the caller
    // offers `size`: the report's own length where the device declares it,
    // never more than `size`. A device that checks SET_REPORT lengths refuses
    // anything else, and the longest report of a device with several would
    // otherwise set the length of all of them.
    std::size_t featureTransferSize(std::uint8_t reportId, std::size_t size) const;

    // Sends report data[0] at its own length, at most `size` bytes.
    HidResult SetFeature(const std::uint8_t *data, std::size_t size);
    // Fetches report data[0] at its own length, at most `size` bytes. Only
    // the bytes the reply brought are written; HidResult::transferred counts them.
    HidResult GetFeature(std::uint8_t *data, std::size_t size);
    // Whether opening would be allowed, without opening.
    HidResult checkAccess() const;

    // The lock that Qorvane's programs share on the device, under their
    // turns (StickTurn.h), which are its only users. One attempt (see
    // HidConnection::tryLock), opening the device first if need be.
    HidResult tryLock();
    void unlock();
    // Waits in the system for that lock (HidConnection::waitForLock),
    // opening the device first if need be: nothing, with `granted` told
    // why at once, when it cannot be opened. Once granted, tryLock() takes
    // the lock at once.
    std::unique_ptr<LockRequest> waitForLock(const LockGranted &granted);

    bool isPluggedIn() const { return m_pluggedIn; }
    // Asked of the system now (HidConnection::stillAttached), not of the
    // unplug events taken in so far; a device not open yet counts as
    // attached until it is marked unplugged.
    bool stillAttached() const;
    // The device has gone: every later transfer fails without reaching the OS.
    void markUnplugged();
    void close();

private:
    HidResult ensureOpen();

    HidBackend &m_backend;
    HidDeviceInfo m_info;
    std::unique_ptr<HidConnection> m_connection;
    bool m_locked = false; // the connection holds the lock
    bool m_pluggedIn = true;
};
