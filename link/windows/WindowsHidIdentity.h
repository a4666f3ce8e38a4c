#pragma once

// What a HID interface tells about itself through SetupAPI and hid.dll,
// read without opening it for transfers.

#include "HidBackend.h"
#include "WindowsHidApi.h"

#include <cstdint>
#include <string>

namespace winhid {

// FeatureReportByteLength from the capabilities of an open device; 0 when unknown.
std::uint32_t featureReportByteLength(HANDLE handle);

// Everything about the interface at `path` except its instance key:
// `handle` is the interface opened for identification, `set` and
// `deviceData` its entry in a SetupAPI listing. *whole is false when hid.dll
// could not give the attributes or the capabilities: a device that has
// only just started may not have them yet.
HidDeviceInfo describeInterface(HDEVINFO set, SP_DEVINFO_DATA &deviceData, const std::string &path, HANDLE handle,
                                bool *whole);

} // namespace winhid
