#pragma once

// The HID backend for Linux: hidraw device nodes, found and watched through
// libudev. What can be worked out from sysfs files alone is in
// HidrawSysfs.h, the transfers in HidrawConnection.h; this class only
// follows udev.

#include "HidResult.h"
#include "SystemHidBackend.h"

#include <memory>
#include <vector>

struct udev;
struct udev_device;
struct udev_monitor;

class LinuxHidBackend : public SystemHidBackend {
public:
    LinuxHidBackend();
    ~LinuxHidBackend() override;

    // The udev monitor's socket; kNoChangeHandle when udev or its monitor
    // could not be set up, in which case the list stays as first scanned.
    HidChangeHandle changeHandle() const override;
    bool processChanges() override;

protected:
    std::unique_ptr<HidConnection> openPresent(const HidDeviceInfo &device, HidResult &failure) override;
    std::unique_ptr<HidInputReader> openInputPresent(const HidDeviceInfo &device, HidResult &failure) override;
    HidResult checkAccessPresent(const HidDeviceInfo &device) const override;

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

    // Declared in this order so that the monitor goes before its udev
    // context. The registry keeps each device by its syspath.
    std::unique_ptr<udev, UdevDeleter> m_udev;
    std::unique_ptr<udev_monitor, MonitorDeleter> m_monitor;
    // Scans take only devices that udev has finished with: true while a udev
    // daemon runs and its events reach us.
    bool m_waitForUdev = false;
};
