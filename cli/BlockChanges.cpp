/*
 * Takes a settings change from wish to report: applyValues overlays the wanted values on the
 * current block, changesBetween compares two blocks byte by byte, and printChanges turns the
 * differing bytes into readable rows.
 */
#include "BlockChanges.h"

#include "ParamNames.h"
#include "ShownValues.h"
#include "TextTable.h"

#include <ostream>
#include <string>

ParamTable applyValues(const ParamTable &current, const ProfileValues &wanted)
{
    ParamTable table = current;
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::size_t index = tableIndex(row, slot);
            // Tests whether a value is present, not whether it is nonzero, so a wanted 0.0 is
            // applied like any other.
            if (const std::optional<double> &value = wanted.values[index])
                table[index] = valueToByte(row, static_cast<long double>(*value));
        }
    }
    return table;
}

std::vector<ValueChange> changesBetween(const ParamTable &before, const ParamTable &after)
{
    std::vector<ValueChange> changes;
    // Slots run in the outer loop so that the changes of one axis stand together in the output.
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        for (int row = 0; row < kParamRows; ++row) {
            const std::size_t index = tableIndex(row, slot);
            // Compares the raw bytes, so two that would be shown as the same value still count as
            // a change; equal blocks give an empty list.
            if (before[index] != after[index])
                changes.push_back({slot, row, before[index], after[index]});
        }
    }
    return changes;
}

void printChanges(std::ostream &out, const std::vector<ValueChange> &changes)
{
    TextTable text({{"value", false}, {"now", true}, {"", false}, {"new", true}});
    for (const ValueChange &change : changes) {
        std::string before = formatValue(change.row, shownValue(change.row, change.before));
        std::string after = formatValue(change.row, shownValue(change.row, change.after));
        // A byte outside the editors' range shows as the range's end; the
        // bytes themselves then tell the two apart.
        if (before == after) {
            before += " (byte " + std::to_string(change.before) + ")";
            after += " (byte " + std::to_string(change.after) + ")";
        }
        text.addRow({valueName(change.slot, change.row), before, "->", after});
    }
    text.print(out);
}
