#pragma once

// The HID backend for Linux: hidraw device nodes, found and watched through
// libudev. What can be worked out from sysfs files alone lives in the
// `hidraw` namespace below, so that it can be tested against a fake sysfs
// tree; the udev-facing class stays thin.

#include "HidBackend.h"
#include "HidResult.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct udev;
struct udev_device;
struct udev_monitor;

namespace hidraw {

// Windows hands out at most this many UTF-16 units of a product string.
inline constexpr qsizetype kMaxProductNameUnits = 254;

struct HidIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// The HID_ID uevent property, "BBBB:VVVVVVVV:PPPPPPPP" in hex. Empty when it
// is malformed or an ID does not fit 16 bits.
std::optional<HidIds> parseHidId(QStringView value);

// The USB product string where the device sits on USB, else the HID name
// the kernel (or the uhid client) gave it; cut to kMaxProductNameUnits
// without splitting a surrogate pair.
QString chooseProductName(bool onUsb, const QString &usbProduct, const QString &hidName);

// Feature report length of the HID device whose sysfs directory is
// `hidDeviceDir`, from its report_descriptor file; 0 when that cannot be
// read or parsed.
std::uint32_t readFeatureReportByteLength(const QString &hidDeviceDir);

// Everything about a hidraw device except its instance key, from sysfs:
// `syspath` is the hidraw device's directory, `devnode` its /dev node.
// Empty when the device cannot be identified (no parent HID device with a
// readable HID_ID), which keeps it out of the list.
std::optional<HidDeviceInfo> describeDevice(const QString &syspath, const QString &devnode);

// Maps the errno of a failed call to a status; `what` names the call and its
// node, e.g. "open /dev/hidraw3".
HidResult resultFromErrno(int error, const QString &what);

// The hidraw devices present, each with the key of its current appearance.
// A device keeps its key while it stays; after a removal the same syspath
// comes back with a fresh key.
class DeviceRegistry {
public:
    // Adds a device, or refreshes what is known of one already present (a
    // scan and a queued "add" event for the same appearance agree on it).
    void add(const QString &syspath, HidDeviceInfo info);
    void remove(const QString &syspath);
    // Forgets every device not in `present`: catches removals whose events
    // were lost.
    void retainOnly(const QSet<QString> &present);

    bool contains(const QString &syspath) const { return m_devices.count(syspath) != 0; }
    bool containsKey(const QString &instanceKey) const;
    // Ordered by hidraw number, so hidraw10 comes after hidraw9.
    std::vector<HidDeviceInfo> devices() const;

private:
    std::map<QString, HidDeviceInfo> m_devices; // by syspath
    std::uint64_t m_appearances = 0;
};

} // namespace hidraw

class LinuxHidBackend : public HidBackend {
    Q_OBJECT
public:
    explicit LinuxHidBackend(QObject *parent = nullptr);
    ~LinuxHidBackend() override;

    std::vector<HidDeviceInfo> devices() const override;
    std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) override;
    HidResult checkAccess(const HidDeviceInfo &device) const override;

    // Whether plug events reach this backend; false when udev or its monitor
    // could not be set up, in which case the list stays as first scanned.
    bool watchesHotplug() const { return m_notifier != nullptr; }

private:
    struct UdevDeleter { void operator()(udev *context) const; };
    struct MonitorDeleter { void operator()(udev_monitor *monitor) const; };

    void startMonitor();
    // Brings the registry in line with the hidraw devices present now.
    void rescan();
    void applyEvent(udev_device *device);
    void processMonitorEvents();
    // A device listed earlier may have gone, and its node may even belong to
    // another device by now; only the current appearance may be opened.
    HidResult checkStillPresent(const HidDeviceInfo &device) const;

    // Declared in this order so that the notifier goes before the monitor
    // whose socket it watches, and the monitor before its udev context.
    std::unique_ptr<udev, UdevDeleter> m_udev;
    std::unique_ptr<udev_monitor, MonitorDeleter> m_monitor;
    std::unique_ptr<QSocketNotifier> m_notifier;
    hidraw::DeviceRegistry m_registry;
    // Scans take only devices that udev has finished with: true while a udev
    // daemon runs and its events reach us.
    bool m_waitForUdev = false;
};
