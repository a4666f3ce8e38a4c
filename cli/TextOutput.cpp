#include "TextOutput.h"

#include "DisplayWidth.h"
#include "HidBackend.h"
#include "PlainText.h"
#include "Translation.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

constexpr std::size_t kGap = 2;

} // namespace

std::string describeJoystick(const HidDeviceInfo &joystick)
{
    const std::string name = joystick.productName.empty() ? translated("unnamed joystick") : joystick.productName;
    const std::string ids = hexId(joystick.vendorId) + ":" + hexId(joystick.productId);
    const std::string &serial = joystick.serialNumber;
    const std::string &port = joystick.usbPort;
    if (!serial.empty() && !port.empty()) {
        // TRANSLATORS: %1 is the joystick's name, %2 its vendor and product IDs (11c0:5606), %3 its device
        // node (/dev/hidraw3), %4 its serial number and %5 the USB port it is plugged into (1-2.3).
        return withArguments(translated("%1 (%2) at %3, serial %4, port %5"), {name, ids, joystick.path, serial, port});
    }
    if (!serial.empty()) {
        // TRANSLATORS: %1 is the joystick's name, %2 its vendor and product IDs (11c0:5606), %3 its device
        // node (/dev/hidraw3) and %4 its serial number.
        return withArguments(translated("%1 (%2) at %3, serial %4"), {name, ids, joystick.path, serial});
    }
    if (!port.empty()) {
        // TRANSLATORS: %1 is the joystick's name, %2 its vendor and product IDs (11c0:5606), %3 its device
        // node (/dev/hidraw3) and %4 the USB port it is plugged into (1-2.3).
        return withArguments(translated("%1 (%2) at %3, port %4"), {name, ids, joystick.path, port});
    }
    // TRANSLATORS: %1 is the joystick's name, %2 its vendor and product IDs (11c0:5606) and %3 its device node
    // (/dev/hidraw3).
    return withArguments(translated("%1 (%2) at %3"), {name, ids, joystick.path});
}

TextTable::TextTable(std::vector<Column> columns)
    : m_columns(std::move(columns))
{
}

void TextTable::addRow(std::vector<std::string> cells)
{
    cells.resize(m_columns.size());
    m_rows.push_back(std::move(cells));
}

void TextTable::print(std::ostream &out) const
{
    std::vector<std::size_t> widths;
    for (const Column &column : m_columns)
        widths.push_back(displayWidth(column.heading));
    for (const auto &row : m_rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row[i]));
    }

    const auto printLine = [&](const std::vector<std::string> &cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                line += std::string(kGap, ' ');
            line += m_columns[i].alignRight ? padStart(cells[i], widths[i]) : padEnd(cells[i], widths[i]);
        }
        // No blanks at the end of a line: they trip up diff and grep.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };

    std::vector<std::string> headings;
    for (const Column &column : m_columns)
        headings.push_back(column.heading);
    printLine(headings);
    for (const auto &row : m_rows)
        printLine(row);
}

void printJoystickSettings(std::ostream &out, const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table)
{
    // The two values start in one column, a blank after the longer label.
    const std::string joystickLabel = translated("joystick:");
    // TRANSLATORS: Whether the joystick's axes have been calibrated: followed by yes or no.
    const std::string calibratedLabel = translated("calibrated:");
    const std::size_t labelWidth = std::max(displayWidth(joystickLabel), displayWidth(calibratedLabel)) + 1;
    out << padEnd(joystickLabel, labelWidth) << describeJoystick(joystick) << '\n';
    out << padEnd(calibratedLabel, labelWidth) << (calibrated ? translated("yes") : translated("no")) << "\n\n";

    // TRANSLATORS: The heading of the column of axis names (x, y, twist, ...) in the table of settings.
    std::vector<TextTable::Column> columns{{translated("axis"), false}};
    for (std::string_view parameter : kParamNames)
        columns.push_back({std::string(parameter), true});
    TextTable text(std::move(columns));
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        std::vector<std::string> cells{std::string(kAxisNames[static_cast<std::size_t>(slot)])};
        for (int row = 0; row < kParamRows; ++row)
            cells.push_back(formatValue(row, shownValue(row, table[tableIndex(row, slot)])));
        text.addRow(std::move(cells));
    }
    text.print(out);
}

void printChanges(std::ostream &out, const std::vector<ValueChange> &changes)
{
    // TRANSLATORS: The headings of a table of changes: each value's name, what the joystick holds now and
    // what it is to hold.
    TextTable text({{translated("value"), false}, {translated("now"), true}, {"", false}, {translated("new"), true}});
    for (const ValueChange &change : changes) {
        ShownChange shown = shownChange(change);
        text.addRow({valueName(change.slot, change.row), std::move(shown.before), "->", std::move(shown.after)});
    }
    text.print(out);
}
