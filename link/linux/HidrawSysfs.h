#pragma once

// What can be learnt about a hidraw device from sysfs files alone. Kept
// apart from udev so that it can be tested against a fake sysfs tree.

#include "HidBackend.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace hidraw {

struct HidIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// The HID_ID uevent property, "BBBB:VVVVVVVV:PPPPPPPP" in hex. Empty when it
// is malformed or an ID does not fit 16 bits.
std::optional<HidIds> parseHidId(std::string_view value);

// The USB product string where the device sits on USB, else the HID name
// the kernel (or the uhid client) gave it; cut to kMaxProductNameUnits
// UTF-16 units without splitting a character.
std::string chooseProductName(bool onUsb, const std::string &usbProduct, const std::string &hidName);

struct FeatureReports {
    std::uint32_t byteLength = 0;                  // the longest, ID included
    std::map<std::uint8_t, std::uint32_t> lengths; // each numbered report's own
    std::optional<std::set<std::uint8_t>> ids;     // unset when the descriptor was not read
};

// The feature reports of the HID device whose sysfs directory is
// `hidDeviceDir`, from its report_descriptor file; nothing (and no IDs)
// when that cannot be read or parsed, and a descriptor that does not parse
// is told to `warn`.
FeatureReports readFeatureReports(const std::string &hidDeviceDir, const HidWarningSink &warn = {});

// Where the stick is plugged in. With a USB device above the HID device,
// that device's sysfs name ("1-2.3": bus, then the ports from the root
// hub). Without one (uhid, Bluetooth) the HID device's physical path
// (HID_PHYS) stands for it, without the interface that ends it:
// "usb-0000:00:14.0-2.3/input1" gives "usb-0000:00:14.0-2.3", which every
// interface of one device shares.
std::string portFromPhysicalPath(std::string_view hidPhys);

// Everything about a hidraw device except its instance key, from sysfs:
// `syspath` is the hidraw device's directory, `devnode` its /dev node.
// Empty when the device cannot be identified (no parent HID device with a
// readable HID_ID), which keeps it out of the list.
std::optional<HidDeviceInfo> describeDevice(const std::string &syspath, const std::string &devnode,
                                            const HidWarningSink &warn = {});

} // namespace hidraw
