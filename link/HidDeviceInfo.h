#pragma once

// Plain data, which the files a program writes describe a joystick by, so
// that what writes them needs none of the HID layer.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

// What a backend knows about a present HID device without opening it.
struct HidDeviceInfo {
    // Identifies this appearance of the device: a device that is unplugged
    // and plugged in again gets a new key, even where the OS reuses the node.
    std::string instanceKey;
    std::string path;           // what open() needs, e.g. /dev/hidraw3
    std::string setupClassGuid; // empty when it cannot be read
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string
        productName; // UTF-8; at most kMaxProductNameUnits (HidBackend.h) UTF-16 units, empty when there is none
    // Largest feature report in bytes plus one for the report ID (which counts
    // even when the device uses no IDs); 0 when there is no feature report.
    std::uint32_t featureReportByteLength = 0;
    // Each feature report's own length, report ID byte included, by report
    // ID. Empty where the backend does not know them; the system then sizes
    // reports itself, or moves what the caller asks.
    std::map<std::uint8_t, std::uint32_t> featureReportLengths;
    // The feature report IDs the report descriptor declares (empty for a
    // device that has no feature report, or numbers none); unset when the
    // descriptor could not be read. A composite device shows up as several
    // nodes with the same IDs and name, and only this tells them apart.
    std::optional<std::set<std::uint8_t>> featureReportIds;
    // The device's serial number (USB iSerialNumber); empty when it has none.
    std::string serialNumber;
    // Where the device is plugged in, stable while it stays in that port
    // (e.g. "1-2.3" on Linux); empty when unknown. Every node of one
    // composite device shares it.
    std::string usbPort;

    // Whole listings compare equal when nothing a caller could see changed.
    bool operator==(const HidDeviceInfo &) const = default;
};
