#pragma once

// Feature reports over an open hidraw node.

#include "HidBackend.h"
#include "HidResult.h"

#include <memory>
#include <string>

namespace hidraw {

// Maps the errno of a failed call to a status; `what` names the call and its
// node, e.g. "open /dev/hidraw3".
HidResult resultFromErrno(int error, const std::string &what);

// Takes ownership of `fd`, an open hidraw node; `path` names it in errors.
std::unique_ptr<HidConnection> makeConnection(int fd, std::string path);

} // namespace hidraw
