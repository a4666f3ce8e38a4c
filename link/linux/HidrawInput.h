#pragma once

// Input reports over an open hidraw node.

#include "HidBackend.h"
#include "HidResult.h"

#include <memory>
#include <string>

namespace hidraw {

// Takes ownership of `fd`, a hidraw node opened for reading without
// blocking; `path` names
// it in errors. The layout comes from the node's own report descriptor. On
// failure returns null (having closed `fd`) and fills *error.
std::unique_ptr<HidInputReader> makeInputReader(int fd, std::string path, HidResult *error);

} // namespace hidraw
