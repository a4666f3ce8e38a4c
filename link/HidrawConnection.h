#pragma once

// Feature reports over an open hidraw node.

#include "HidBackend.h"
#include "HidResult.h"

#include <QString>

#include <memory>

namespace hidraw {

// Maps the errno of a failed call to a status; `what` names the call and its
// node, e.g. "open /dev/hidraw3".
HidResult resultFromErrno(int error, const QString &what);

// Takes ownership of `fd`, an open hidraw node; `path` names it in errors.
std::unique_ptr<HidConnection> makeConnection(int fd, QString path);

} // namespace hidraw
