#pragma once

// The values the window's editors would show for the bytes of the parameter
// block, so that show, save and load agree with the window and round-trip.

#include <cstdint>
#include <string>

// byteToValue limited to the editor's range: a dead-zone byte of 255 shows
// 25.0, a resolution byte of 0 shows 8. Dead zones are the nearest double
// to their tenths, so that 2.3 is written to a profile as 2.3.
double shownValue(int row, std::uint8_t byte);

// As the editor formats it: one decimal for dead zones, none for resolutions.
std::string formatValue(int row, double value);
