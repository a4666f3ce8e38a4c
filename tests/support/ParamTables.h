#pragma once

// Parameter tables that the tests of more than one program build.

#include "ParamBlock.h"

#include <cstddef>
#include <cstdint>

// Bytes the window's editors show, and bytes beyond their range, which a
// profile's values alone would not bring back.
inline ParamTable tableWithOutOfRangeBytes()
{
    ParamTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i < 16 ? 3 * i : 8 + i % 5);
    table[tableIndex(kRowDeadZoneLow, 1)] = 255;
    table[tableIndex(kRowResolution, 3)] = 0;
    table[tableIndex(kRowResolution, 7)] = 200;
    return table;
}
