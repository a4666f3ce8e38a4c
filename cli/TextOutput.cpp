#include "TextOutput.h"

#include "DisplayWidth.h"
#include "HidBackend.h"
#include "PlainText.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

constexpr std::size_t kGap = 2;

} // namespace

std::string describeJoystick(const HidDeviceInfo &joystick)
{
    const std::string name = joystick.productName.empty() ? "unnamed joystick" : joystick.productName;
    std::string text =
        name + " (" + hexId(joystick.vendorId) + ":" + hexId(joystick.productId) + ") at " + joystick.path;
    if (!joystick.serialNumber.empty())
        text += ", serial " + joystick.serialNumber;
    if (!joystick.usbPort.empty())
        text += ", port " + joystick.usbPort;
    return text;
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
    out << "joystick:   " << describeJoystick(joystick) << '\n';
    out << "calibrated: " << (calibrated ? "yes" : "no") << "\n\n";

    std::vector<TextTable::Column> columns{{"axis", false}};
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
    TextTable text({{"value", false}, {"now", true}, {"", false}, {"new", true}});
    for (const ValueChange &change : changes) {
        ShownChange shown = shownChange(change);
        text.addRow({valueName(change.slot, change.row), std::move(shown.before), "->", std::move(shown.after)});
    }
    text.print(out);
}

ShownChange shownChange(const ValueChange &change)
{
    ShownChange shown{formatValue(change.row, shownValue(change.row, change.before)),
                      formatValue(change.row, shownValue(change.row, change.after))};
    // A byte outside the editors' range shows as the range's end; the
    // bytes themselves then tell the two apart.
    if (shown.before == shown.after)
        shown = {formatValueWithByte(change.row, change.before), formatValueWithByte(change.row, change.after)};
    return shown;
}

std::string formatValueWithByte(int row, std::uint8_t byte)
{
    return formatValue(row, shownValue(row, byte)) + " (byte " + std::to_string(byte) + ")";
}
