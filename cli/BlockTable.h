#pragma once

#include "ParamBlock.h"

#include <iosfwd>

struct HidDeviceInfo;

// What `show` and `defaults` print: the joystick, its calibration flag and
// the eight slots by the three parameters, as the window would show them.
void printBlockTable(std::ostream &out, const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table);
