#pragma once

// Feature reports over an open HID interface, and the lock that Qorvane's
// programs share on it.

#include "HidBackend.h"
#include "WindowsDeviceFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace winhid {

// Takes the interface opened read-write; `widePath` reopens it to tell a
// refusal from a removal, `path` names it in errors, and every transfer
// moves `reportLength` bytes (the device's FeatureReportByteLength).
std::unique_ptr<HidConnection> makeConnection(UniqueHandle handle, std::wstring widePath, std::string path,
                                              std::uint32_t reportLength);

} // namespace winhid
