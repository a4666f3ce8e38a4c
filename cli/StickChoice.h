#pragma once

// Choosing the one joystick a command works on, by what the command line
// names, among the joysticks connected now. Nothing is opened or sent.

#include "HidBackend.h"

#include <string>
#include <vector>

// The joysticks connected now, as `list` shows them and as a command
// chooses among them.
std::vector<HidDeviceInfo> connectedJoysticks(const HidBackend &backend);

// A joystick connected now, and whether it could be opened: asked of the
// system without opening, so that listing never disturbs a joystick that
// another program is talking to.
struct ListedJoystick {
    HidDeviceInfo info;
    HidResult access;
};

// The joysticks connected now, each with its access, as list shows them.
std::vector<ListedJoystick> listedJoysticks(const HidBackend &backend);

// "no joystick found (vendor 11c0, product 5606 or 5607)"
std::string noJoystickFound();

// The joystick that `device` names by its node, serial number or USB port
// when it is given, else the only joystick there is. Throws a
// CommandFailure when there is none (exit 1), or several and no `device`
// or a `device` that names more than one (exit 2); both list the
// joysticks. Nothing is opened or sent.
HidDeviceInfo selectJoystick(const HidBackend &backend, const std::string &device);
