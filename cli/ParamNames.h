#pragma once

// The names a user gives the axis slots and their parameters on the command
// line and in profiles, and the ranges the window's editors allow.

#include "ParamBlock.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Slots 0 to 7. Slot 3 has no axis behind it but is carried all the same.
inline constexpr std::array<std::string_view, kAxisSlots> kAxisNames{
    "x", "y", "twist", "slot3", "throttle", "rudder", "left-brake", "right-brake"};
// Rows 0 to 2 of the parameter block.
inline constexpr std::array<std::string_view, kParamRows> kParamNames{"dz-low", "dz-high", "resolution"};

std::optional<int> axisSlot(std::string_view name);
std::optional<int> paramRow(std::string_view name);

// "x.dz-low"
std::string valueName(int slot, int row);

// The bounds of the window's editor of `row`. Resolutions are whole numbers.
struct ParamRange {
    double minimum = 0;
    double maximum = 0;
    bool wholeNumbers = false;
};
ParamRange paramRange(int row);

// Why `value` cannot be written to `row` ("must be 0.0 to 25.0"), or
// nothing when it can. Dead zones take any number in range: the window's
// byte conversion rounds it to tenths (2.25 gives 23).
std::optional<std::string> valueProblem(int row, double value);

// The names a user can choose from, for messages: "x, y, twist, ...".
std::string axisNameList();
std::string paramNameList();
