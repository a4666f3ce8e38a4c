#pragma once

// Input reports over a HID interface: ReadFile on a handle of its own,
// opened for reading only, with hid.dll parsing what the reports carry.

#include "HidBackend.h"
#include "HidResult.h"

#include <memory>
#include <string>

namespace winhid {

// Opens the interface at `path` for its input reports. On failure returns
// null and says why in `failure`.
std::unique_ptr<HidInputReader> openInputReader(const std::string &path, HidResult &failure);

} // namespace winhid
