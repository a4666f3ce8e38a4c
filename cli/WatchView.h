#pragma once

// What `watch` shows: the live view of a stick's axes and buttons, and the
// JSON line of one report. Text only; the terminal is Console.h's.

#include "InputReports.h"
#include "InputState.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where `value` lies in the axis's logical range, 0 to 100 (beyond it when
// the value is); unset for a range that is empty or backwards.
std::optional<double> positionPercent(const InputAxis &axis, std::int64_t value);

// The lines of the view, none wider than `width` columns: a heading,
// then for each node its path, a line per axis (name, raw value, position
// in percent, and a bar filled from the centre mark to the position) and
// the buttons that are down.
std::vector<std::string> watchViewLines(const std::string &heading, const std::vector<InputState> &nodes,
                                        std::size_t width);

// Reports of one node as lines of JSON, without the newline:
//   {"time": 0.012345, "node": "/dev/hidraw3", "report": 1,
//    "axes": {"X": 2048, "Y": 17}, "buttons": [1, 4]}
// `time` in seconds since the watch began; the axes and buttons the report
// carries, the buttons by number, those down only. What every line of the
// node shares is quoted once, as a stick may report a thousand times a second.
class ReportJson {
public:
    ReportJson(const std::string &node, const InputLayout &layout);
    std::string line(std::chrono::steady_clock::duration sinceStart, const InputReading &reading) const;

private:
    std::string m_node;                   // ", \"node\": \"/dev/hidraw3\", \"report\": "
    std::vector<std::string> m_axisNames; // "\"X\": "
    std::vector<std::uint16_t> m_buttonNumbers;
};
