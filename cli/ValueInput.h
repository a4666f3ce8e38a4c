#pragma once

// The values a user asks for, read from a profile document or from `set`'s
// words. Both readers take any text, check all of it before anything is
// sent, and report every problem they find rather than only the first.

#include "ParamValues.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ValueReading {
    std::optional<ProfileValues> values; // set only when nothing is wrong
    std::vector<std::string> problems;   // everything that is wrong, one line each
};

// The profile document that `save` writes:
//   {"format": "qorvane-profile", "version": 1,
//    "joystick": {...}, "calibrated": true,
//    "axes": {"x": {"dz-low": 2.3, "dz-high": 0.5, "resolution": 10}, ...}}
// "joystick" and "calibrated" are for the reader and are not looked at; nor
// is "history", which makes an entry of qorvanectl's history a profile too.
// A profile with a single unknown name, a value out of range or of the wrong
// type is refused whole.
ValueReading readProfile(std::string_view text);

// `set`'s AXIS.PARAM=VALUE words ("x.dz-low=2.5"); a value given twice is
// a problem.
ValueReading readAssignments(const std::vector<std::string> &words);
