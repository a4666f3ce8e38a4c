#pragma once

#include "ParamBlock.h"

#include <string>

struct HidDeviceInfo;

// The profile document of a joystick's parameter block, as `show --json`
// prints it and `save` stores it: the values the window would show, in slot
// order, ending in a newline.
std::string profileDocument(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table);

// "11c0"
std::string hexId(std::uint16_t id);
