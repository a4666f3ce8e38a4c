#pragma once

#include "CommandFailure.h"
#include "DeviceOperations.h"
#include "HidResult.h"

#include <string>

// How to get access to the joystick without root: the udev rule, and the
// commands that install it.
std::string accessAdvice();

// The failure of a HID call, for the joystick at `path`: no access (with
// the advice above), the joystick went away, or the transfer failed.
CommandFailure hidFailure(const HidResult &result, const std::string &path, const std::string &doing);

// The failure of a device operation; `doing` says what it was ("reading
// the parameter block").
CommandFailure exchangeFailure(const Exchange &exchange, const std::string &path, const std::string &doing);
