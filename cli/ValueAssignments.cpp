#include "ValueAssignments.h"

#include <charconv>
#include <string_view>

namespace {

// The C locale's decimal point whatever the user's locale, so that a
// script means the same everywhere; "2,5" is not a number here.
std::optional<double> parseNumber(std::string_view text)
{
    double number = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// Returns what is wrong with `word`, or an empty string after storing its value.
std::string readAssignment(const std::string &word, ProfileValues &values)
{
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        return "\"" + word + "\" is not AXIS.PARAM=VALUE";
    const std::string_view name = std::string_view(word).substr(0, equals);
    const std::string_view text = std::string_view(word).substr(equals + 1);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return "\"" + word + "\" is not AXIS.PARAM=VALUE";
    const std::string_view axis = name.substr(0, dot);
    const std::string_view parameter = name.substr(dot + 1);

    const std::optional<int> slot = axisSlot(axis);
    if (!slot)
        return "unknown axis \"" + std::string(axis) + "\" (axes are " + axisNameList() + ")";
    const std::optional<int> row = paramRow(parameter);
    if (!row)
        return "unknown parameter \"" + std::string(parameter) + "\" (parameters are " + paramNameList() + ")";
    const std::string full = valueName(*slot, *row);
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return full + ": \"" + std::string(text) + "\" is not a number";
    if (const std::optional<std::string> why = valueProblem(*row, *number))
        return full + " " + *why + ", not " + std::string(text);

    std::optional<double> &value = values.values[tableIndex(*row, *slot)];
    if (value)
        return full + " is given more than once";
    value = *number;
    return {};
}

} // namespace

ValueReading readAssignments(const std::vector<std::string> &words)
{
    ValueReading reading;
    ProfileValues values;
    for (const std::string &word : words) {
        if (std::string problem = readAssignment(word, values); !problem.empty())
            reading.problems.push_back(std::move(problem));
    }
    if (reading.problems.empty())
        reading.values = values;
    return reading;
}
