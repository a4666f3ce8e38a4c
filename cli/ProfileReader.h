#pragma once

// Reads the profile document that `save` writes:
//   {"format": "qorvane-profile", "version": 1,
//    "joystick": {...}, "calibrated": true,
//    "axes": {"x": {"dz-low": 2.3, "dz-high": 0.5, "resolution": 10}, ...}}
// "joystick" and "calibrated" are for the reader and are not looked at.

#include "ProfileValues.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProfileReading {
    std::optional<ProfileValues> values; // set only when nothing is wrong
    std::vector<std::string> problems;   // everything that is wrong, one line each
};

// Takes any bytes. A profile with a single unknown name, a value out of
// range or of the wrong type is refused whole.
ProfileReading readProfile(std::string_view text);
