#include "WatchView.h"

#include "DisplayWidth.h"
#include "Translation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kMinNameWidth = 8;
constexpr std::size_t kValueWidth = 7;   // -32768, 65535
constexpr std::size_t kPercentWidth = 7; // 100.0 %
// The bar keeps an odd width so that one cell is the centre.
constexpr std::size_t kMinBarWidth = 11;
constexpr std::size_t kMaxBarWidth = 61;

// Filled from the centre mark to the position, so that drift around the
// centre and travel to either end read alike.
std::string bar(std::optional<double> percent, std::size_t width)
{
    std::string cells(width, '-');
    const std::size_t centre = width / 2;
    if (percent) {
        const double clamped = std::clamp(*percent, 0.0, 100.0) / 100.0;
        // Clamped first, since a negative position could not become a cell index. With 11 cells,
        // 75 % gives lround(7.5) = 8, so cells 5 to 8 are filled: [-----|===--].
        const auto at = static_cast<std::size_t>(std::lround(clamped * static_cast<double>(width - 1)));
        for (std::size_t cell = std::min(at, centre); cell <= std::max(at, centre); ++cell)
            cells[cell] = '=';
    }
    // Set after the fill, which always covers the centre cell and would hide the mark.
    cells[centre] = '|';
    return "[" + cells + "]";
}

std::string axisLine(const InputAxis &axis, const std::optional<std::int64_t> &value, std::size_t nameWidth,
                     std::size_t barWidth)
{
    // The dashes stay for an axis without a value; one whose range is unusable still shows its raw
    // value, with an empty bar.
    std::string valueText = "-";
    std::string percentText = "-";
    std::optional<double> percent;
    if (value) {
        valueText = std::to_string(*value);
        percent = positionPercent(axis, *value);
        if (percent) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f %%", *percent);
            percentText = text;
        }
    }
    return std::string(kIndent, ' ') + padEnd(axis.name, nameWidth) + " " + padStart(valueText, kValueWidth) + " "
           + padStart(percentText, kPercentWidth) + "  " + bar(percent, barWidth);
}

std::string buttonsLine(const InputState &node)
{
    std::string down;
    for (std::size_t button = 0; button < node.layout().buttons.size(); ++button) {
        if (node.buttonDown(button))
            down += (down.empty() ? "" : " ") + std::to_string(node.layout().buttons[button].number);
    }
    if (down.empty())
        return std::string(kIndent, ' ') + translated("buttons down: none");
    // TRANSLATORS: %1 is the numbers of the joystick's buttons held down now: "2 7".
    return std::string(kIndent, ' ') + withArguments(translated("buttons down: %1"), {down});
}

} // namespace

// Not clamped: a value outside the logical range gives less than 0 or more than 100, and only the
// bar limits it. An empty or reversed range has no position, which also avoids dividing by zero.
std::optional<double> positionPercent(const InputAxis &axis, std::int64_t value)
{
    if (axis.logicalMaximum <= axis.logicalMinimum)
        return std::nullopt;
    return static_cast<double>(value - axis.logicalMinimum) * 100.0
           / static_cast<double>(axis.logicalMaximum - axis.logicalMinimum);
}

std::vector<std::string> watchViewLines(const std::string &heading, const std::vector<InputState> &nodes,
                                        std::size_t width)
{
    std::size_t nameWidth = kMinNameWidth;
    for (const InputState &node : nodes) {
        for (const InputAxis &axis : node.layout().axes)
            nameWidth = std::max(nameWidth, displayWidth(axis.name));
    }
    const std::size_t taken = kIndent + nameWidth + 1 + kValueWidth + 1 + kPercentWidth + 2 + 2;
    std::size_t barWidth = width >= taken + kMinBarWidth ? std::min(width - taken, kMaxBarWidth) : kMinBarWidth;
    if (barWidth % 2 == 0)
        --barWidth;

    std::vector<std::string> lines{cutToWidth(heading, width)};
    for (const InputState &node : nodes) {
        lines.push_back(cutToWidth(node.path(), width));
        for (std::size_t axis = 0; axis < node.layout().axes.size(); ++axis)
            lines.push_back(
                cutToWidth(axisLine(node.layout().axes[axis], node.axisValue(axis), nameWidth, barWidth), width));
        if (!node.layout().buttons.empty())
            lines.push_back(cutToWidth(buttonsLine(node), width));
    }
    return lines;
}

// Names and path are escaped once here, so line() only has to join ready-made pieces.
ReportJson::ReportJson(const std::string &node, const InputLayout &layout)
    : m_node(", \"node\": " + nlohmann::json(node).dump() + ", \"report\": ")
{
    for (const InputAxis &axis : layout.axes)
        m_axisNames.push_back(nlohmann::json(axis.name).dump() + ": ");
    for (const InputButton &button : layout.buttons)
        m_buttonNumbers.push_back(button.number);
}

std::string ReportJson::line(std::chrono::steady_clock::duration sinceStart, const InputReading &reading) const
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceStart).count();
    char time[48];
    // Seconds with the microseconds padded to six digits: 1050000 becomes 1.050000, where unpadded
    // digits would read 1.50000.
    std::snprintf(time, sizeof time, "{\"time\": %lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    std::string line = time + m_node + std::to_string(reading.reportId) + ", \"axes\": {";
    const char *separator = "";
    for (const InputReading::AxisValue &value : reading.axes) {
        if (value.axis >= m_axisNames.size())
            continue;
        line += separator + m_axisNames[value.axis] + std::to_string(value.value);
        // Changed only once an entry is written, so skipped ones leave no stray comma.
        separator = ", ";
    }
    line += "}, \"buttons\": [";
    separator = "";
    for (const InputReading::ButtonState &state : reading.buttons) {
        if (!state.down || state.button >= m_buttonNumbers.size())
            continue;
        line += separator + std::to_string(m_buttonNumbers[state.button]);
        separator = ", ";
    }
    return line + "]}";
}
