#pragma once

#include "HidBackend.h"

#include <string>

// The one joystick a command works on: the joystick at `devicePath` when it
// is given, else the only joystick there is. Throws a CommandFailure when
// there is none (exit 1) or several and no path (exit 2, listing them).
// Nothing is opened or sent.
HidDeviceInfo selectJoystick(const HidBackend &backend, const std::string &devicePath);

// "Name (11c0:5606) at /dev/hidraw3"
std::string describeJoystick(const HidDeviceInfo &joystick);
