#include "ParamNames.h"

#include <cmath>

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

template <std::size_t N> std::string joined(const std::array<std::string_view, N> &names)
{
    std::string list;
    for (std::string_view name : names) {
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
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

ParamRange paramRange(int row)
{
    if (row == kRowResolution)
        return {8, 12, true};
    return {0, 25, false};
}

std::optional<std::string> valueProblem(int row, double value)
{
    const ParamRange range = paramRange(row);
    // NaN fails every comparison, so it is caught by asking for the range
    // rather than for its complement.
    const bool inRange = std::isfinite(value) && value >= range.minimum && value <= range.maximum;
    if (range.wholeNumbers) {
        if (!inRange || value != std::trunc(value))
            return "must be a whole number from 8 to 12";
        return std::nullopt;
    }
    if (!inRange)
        return "must be from 0.0 to 25.0";
    return std::nullopt;
}

std::string axisNameList()
{
    return joined(kAxisNames);
}

std::string paramNameList()
{
    return joined(kParamNames);
}
