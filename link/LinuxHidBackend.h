#pragma once

// The HID backend for Linux: hidraw device nodes, found and watched through
// libudev. What can be worked out from sysfs files alone is in
// HidrawSysfs.h, the transfers in HidrawConnection.h; this class only
// follows udev.

#include "DeviceRegistry.h"
#include "HidBackend.h"
#include "HidResult.h"

#include <memory>
#include <vector>

struct udev;
struct udev_device;
struct udev_monitor;

class LinuxHidBackend : public HidBackend {
public:
    LinuxHidBackend();
    ~LinuxHidBackend() override;

    std::vector<HidDeviceInfo> devices() const override;
    std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) override;
    HidResult checkAccess(const HidDeviceInfo &device) const override;
    // The udev monitor's socket; kNoChangeHandle when udev or its monitor
    // could not be set up, in which case the list stays as first scanned.
    HidChangeHandle changeHandle() const override;
    bool processChanges() override;

private:
    struct UdevDeleter {
        void operator()(udev *context) const;
    };
    struct MonitorDeleter {
        void operator()(udev_monitor *monitor) const;
    };

    void startMonitor();
    // Brings the registry in line with the hidraw devices present now.
    void rescan();
    void applyEvent(udev_device *device);
    // A device listed earlier may have gone, and its node may even belong to
    // another device by now; only the current appearance may be opened.
    HidResult checkStillPresent(const HidDeviceInfo &device) const;

    // Declared in this order so that the monitor goes before its udev context.
    std::unique_ptr<udev, UdevDeleter> m_udev;
    std::unique_ptr<udev_monitor, MonitorDeleter> m_monitor;
    DeviceRegistry m_registry; // by syspath
    // Scans take only devices that udev has finished with: true while a udev
    // daemon runs and its events reach us.
    bool m_waitForUdev = false;
};
