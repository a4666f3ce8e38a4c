#pragma once

// The profile document: the joystick's axis settings as a JSON file that a
// user can read, keep and hand to `load`, and the history's entries are
// made of.
//   {"format": "qorvane-profile", "version": 1,
//    "joystick": {...}, "calibrated": true,
//    "axes": {"x": {"dz-low": 2.3, "dz-high": 0.5, "resolution": 10}, ...}}
// The reader takes any text, checks all of it, and reports every problem it
// finds rather than only the first.

#include "ParamValues.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HidDeviceInfo;

// A profile is about a kilobyte; a file far larger is the wrong file, and
// is not read.
inline constexpr std::size_t kLargestProfile = 1 << 20;

struct ValueReading {
    std::optional<ProfileValues> values; // set only when nothing is wrong
    std::vector<std::string> problems;   // everything that is wrong, one line each
};

// "joystick" and "calibrated" are for the reader and are not looked at; nor
// is "history", which makes an entry of the history a profile too. A
// profile with a single unknown name, a value out of range or of the wrong
// type is refused whole.
ValueReading readProfile(std::string_view text);

// A JSON document as Qorvane writes it: indented by two, keys in the order
// given, ending in a newline.
std::string jsonDocument(const nlohmann::ordered_json &document);

// The profile document of a joystick's parameter block: the values the
// window would show, in slot order. profileJson is the same before it is
// written out, for documents that add to it.
std::string profileDocument(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table);
nlohmann::ordered_json profileJson(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table);

// A byte of `row` as documents give its value: the value the editor shows,
// a whole number for a resolution.
nlohmann::ordered_json valueJson(int row, std::uint8_t byte);
