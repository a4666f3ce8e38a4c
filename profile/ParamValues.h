#pragma once

// The axis parameters as a user names and sees them: looking up the names
// and checking values against the ranges (both the parameter block's), the
// values the window's editors show for the block's bytes and the bytes
// their values are written as, and what a set of wanted values changes in
// the block.

#include "ParamBlock.h"
#include "Translation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a user calls the rows and slots on the command line and in profiles.
inline constexpr std::array<std::string_view, kParamRows> kParamNames{"dz-low", "dz-high", "resolution"};
// Slot 3 has no axis behind it but is carried all the same.
inline constexpr std::array<std::string_view, kAxisSlots> kAxisNames{"x",        "y",      "twist",      "slot3",
                                                                     "throttle", "rudder", "left-brake", "right-brake"};
// What the window calls the slots, in English: translated() gives the
// user's words. Empty for the slot without an axis.
inline constexpr std::array<std::string_view, kAxisSlots> kAxisTitles{
    translatedLater("Axis X"),     translatedLater("Axis Y"),
    translatedLater("Twist"),      "",
    translatedLater("Throttle"),   translatedLater("Rudder"),
    translatedLater("Left Brake"), translatedLater("Right Brake")};

std::optional<int> axisSlot(std::string_view name);
std::optional<int> paramRow(std::string_view name);

// "x.dz-low"
std::string valueName(int slot, int row);

// The names a user can choose from, for messages: "x, y, twist, ...".
std::string axisNameList();
std::string paramNameList();

// "0.0 to 25.0", "8 to 12"
std::string rangeText(int row);

// Why `value` cannot be written to the value of `slot` and `row`, as a
// sentence that names it and quotes the value as the user gave it
// ("x.dz-low must be from 0.0 to 25.0, not 30"), or nothing when it can.
// Dead zones take any number in range: writtenByte() rounds it to tenths
// (2.25 gives 23).
std::optional<std::string> valueProblem(int slot, int row, double value, std::string_view given);

// byteToValue limited to the editor's range: a dead-zone byte of 255 shows
// 25.0, a resolution byte of 0 shows 8. Dead zones are the nearest double
// to their tenths, so that 2.3 is written to a profile as 2.3. Show, save
// and load agree with the window this way, and round-trip.
double shownValue(int row, std::uint8_t byte);

// The byte the window writes for an editor's `value` (a half of a tenth
// counts upward: 2.25 gives 23; a resolution is cut: 10.7 gives 10), with
// no range check: the editors limit their values first. shownValue()'s
// bytes come back unchanged.
std::uint8_t writtenByte(int row, double value);

// As the editor formats it: one decimal where the range has tenths (dead
// zones), none where it has whole numbers (resolutions).
std::string formatValue(int row, double value);

// Values asked for by a profile or on the command line, by tableIndex(row,
// slot). A value left out keeps what the joystick holds. Every value present
// has passed valueProblem().
struct ProfileValues {
    std::array<std::optional<double>, kTableSize> values{};

    bool operator==(const ProfileValues &) const = default;
};

// The block to write: `current` with every value of `wanted` written as
// the window writes it (writtenByte()). Values left out keep the joystick's bytes
// as they are, even those outside the editors' ranges.
ParamTable withValues(const ParamTable &current, const ProfileValues &wanted);

// Where two blocks differ, in slot order.
struct ValueChange {
    int slot = 0;
    int row = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
};
std::vector<ValueChange> changesBetween(const ParamTable &before, const ParamTable &after);

// "1.2 (byte 12)": a value as shown, with the byte it comes from, for where
// two bytes may show alike (outside the editors' range).
std::string formatValueWithByte(int row, std::uint8_t byte);

// The two sides of a change as the editors show them: "2.3" and "2.5", with
// their bytes where the two show alike.
struct ShownChange {
    std::string before;
    std::string after;
};
ShownChange shownChange(const ValueChange &change);
