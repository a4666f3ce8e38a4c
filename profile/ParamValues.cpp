#include "ParamValues.h"

#include "Translation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

template <std::size_t N>
std::optional<int> indexOf(const std::array<std::string_view, N> &names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

template <std::size_t N>
std::string joined(const std::array<std::string_view, N> &names)
{
    std::string list;
    for (std::string_view name : names) {
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
}

// Whether `value` may be written to `row`: in its range, and whole where
// the range has whole numbers only.
bool fitsRow(int row, double value)
{
    const ParamRange range = paramRange(row);
    // NaN fails every comparison, so it is caught by asking for the range
    // rather than for its complement.
    const bool inRange = std::isfinite(value) && value >= range.minimum && value <= range.maximum;
    return inRange && (!range.wholeNumbers || value == std::trunc(value));
}

} // namespace

std::optional<int> axisSlot(std::string_view name)
{
    return indexOf(kAxisNames, name);
}

std::optional<int> paramRow(std::string_view name)
{
    return indexOf(kParamNames, name);
}

std::string valueName(int slot, int row)
{
    return std::string(kAxisNames.at(static_cast<std::size_t>(slot))) + "."
           + std::string(kParamNames.at(static_cast<std::size_t>(row)));
}

std::string axisNameList()
{
    return joined(kAxisNames);
}

std::string paramNameList()
{
    return joined(kParamNames);
}

std::string rangeText(int row)
{
    const ParamRange range = paramRange(row);
    // TRANSLATORS: The values a parameter takes, such as 0.0 to 25.0.
    return withArguments(translated("%1 to %2"), {formatValue(row, range.minimum), formatValue(row, range.maximum)});
}

std::optional<std::string> valueProblem(int slot, int row, double value, std::string_view given)
{
    if (fitsRow(row, value))
        return std::nullopt;
    const ParamRange range = paramRange(row);
    const std::string name = valueName(slot, row);
    const std::string minimum = formatValue(row, range.minimum);
    const std::string maximum = formatValue(row, range.maximum);
    if (range.wholeNumbers) {
        // TRANSLATORS: %1 names the value, such as x.resolution; %2 and %3
        // are the ends of its range; %4 is the value as it was given.
        return withArguments(translated("%1 must be a whole number from %2 to %3, not %4"),
                             {name, minimum, maximum, given});
    }
    // TRANSLATORS: %1 names the value, such as x.dz-low; %2 and %3 are the
    // ends of its range; %4 is the value as it was given.
    return withArguments(translated("%1 must be from %2 to %3, not %4"), {name, minimum, maximum, given});
}

double shownValue(int row, std::uint8_t byte)
{
    const ParamRange range = paramRange(row);
    const double value = std::clamp(static_cast<double>(byteToValue(row, byte)), range.minimum, range.maximum);
    if (range.wholeNumbers)
        return value;
    // byteToValue works in extended precision; its double may sit one step
    // off the decimal, which a JSON writer would then spell out in full.
    return std::round(value * 10.0) / 10.0;
}

std::uint8_t writtenByte(int row, double value)
{
    return valueToByte(row, static_cast<long double>(value));
}

std::string formatValue(int row, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", paramRange(row).wholeNumbers ? 0 : 1, value);
    return text;
}

ParamTable withValues(const ParamTable &current, const ProfileValues &wanted)
{
    ParamTable table = current;
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::size_t index = tableIndex(row, slot);
            if (const std::optional<double> &value = wanted.values[index])
                table[index] = writtenByte(row, *value);
        }
    }
    return table;
}

std::vector<ValueChange> changesBetween(const ParamTable &before, const ParamTable &after)
{
    std::vector<ValueChange> changes;
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        for (int row = 0; row < kParamRows; ++row) {
            const std::size_t index = tableIndex(row, slot);
            if (before[index] != after[index])
                changes.push_back({slot, row, before[index], after[index]});
        }
    }
    return changes;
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
    // TRANSLATORS: %1 is a value as the window shows it, %2 the byte of the parameter block it comes from.
    return withArguments(translated("%1 (byte %2)"), {formatValue(row, shownValue(row, byte)), std::to_string(byte)});
}
