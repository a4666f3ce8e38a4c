#pragma once

// What the Live page shows of a stick's node: the newest value of each axis,
// hat and button its input reports carry, and how each is drawn. Plain C++
// over the input decoder's layout and readings (InputReports.h), so that it
// is tested without a window.

#include "InputReports.h"
#include "InputState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where a bar fills from: a centred axis (a stick's X, its twist, a rudder)
// from the middle of its range towards the value, a throttle or slider from
// its low end.
enum class AxisFill { FromCentre, FromLow };

// The part of a bar that is filled, as fractions of its length from its low
// end: from <= to, both in 0..1. Empty (from == to) for a range that is
// empty or backwards.
struct FillSpan {
    double from = 0;
    double to = 0;
    bool operator==(const FillSpan &) const = default;
};

// Where a hat points; Centred also for a value outside its range, which is
// how a hat says it is not pushed.
enum class HatDirection { Centred, Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft };

bool isHat(const InputAxis &axis);
AxisFill axisFill(const InputAxis &axis);
// `value` beyond the range fills to the end it passed.
FillSpan fillSpan(const InputAxis &axis, std::int64_t value);
// Positions are spread evenly from Up clockwise: eight for a hat of 0..7,
// four (Up, Right, Down, Left) for one of 0..3.
HatDirection hatDirection(const InputAxis &axis, std::int64_t value);

// A node as the page draws it: its input state, with its axes sorted into
// bars and hats.
class LiveNode : public InputState {
public:
    LiveNode(std::string path, InputLayout layout);

    // Indexes into layout().axes: the axes drawn as bars, and the hats.
    const std::vector<std::size_t> &bars() const { return m_bars; }
    const std::vector<std::size_t> &hats() const { return m_hats; }

private:
    std::vector<std::size_t> m_bars;
    std::vector<std::size_t> m_hats;
};
