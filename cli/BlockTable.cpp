/*
 * Prints two heading lines and then a table with one line per axis slot, converting each stored
 * byte to its shown value on the way.
 */
#include "BlockTable.h"

#include "JoystickSelection.h"
#include "ParamNames.h"
#include "ShownValues.h"
#include "TextTable.h"

#include <ostream>

void printBlockTable(std::ostream &out, const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table)
{
    out << "joystick:   " << describeJoystick(joystick) << '\n';
    out << "calibrated: " << (calibrated ? "yes" : "no") << "\n\n";

    std::vector<TextTable::Column> columns{{"axis", false}};
    for (std::string_view parameter : kParamNames)
        columns.push_back({std::string(parameter), true});
    TextTable text(std::move(columns));
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        // The axis name comes first, then one cell per row index, so kParamNames must keep the
        // order of the rows or values land under the wrong heading.
        std::vector<std::string> cells{std::string(kAxisNames[static_cast<std::size_t>(slot)])};
        for (int row = 0; row < kParamRows; ++row)
            cells.push_back(formatValue(row, shownValue(row, table[tableIndex(row, slot)])));
        text.addRow(std::move(cells));
    }
    text.print(out);
}
