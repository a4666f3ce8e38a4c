#pragma once

#include "ParamBlock.h"
#include "ProfileValues.h"

#include <iosfwd>
#include <vector>

// The block to write: `current` with every value of `wanted` put through
// the window's byte conversion. Values left out keep the joystick's bytes
// as they are, even those outside the editors' ranges.
ParamTable applyValues(const ParamTable &current, const ProfileValues &wanted);

// Where two blocks differ, by tableIndex(row, slot), in slot order.
struct ValueChange {
    int slot = 0;
    int row = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
};
std::vector<ValueChange> changesBetween(const ParamTable &before, const ParamTable &after);

// One line per change: "x.dz-low  2.3 -> 2.5".
void printChanges(std::ostream &out, const std::vector<ValueChange> &changes);
