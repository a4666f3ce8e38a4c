#pragma once

// What can be learnt about a hidraw device from sysfs files alone. Kept
// apart from udev so that it can be tested against a fake sysfs tree.

#include "HidBackend.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcLinuxHid)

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

} // namespace hidraw
