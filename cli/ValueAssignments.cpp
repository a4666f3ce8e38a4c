#include "ValueAssignments.h"

#include "Translation.h"

#include <charconv>
#include <string_view>
#include <utility>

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
    const auto notAnAssignment = [&word] {
        // TRANSLATORS: %1 is a word given to set; AXIS.PARAM=VALUE is the form it should have, as it is typed.
        return withArguments(translated("\"%1\" is not AXIS.PARAM=VALUE"), {word});
    };
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        return notAnAssignment();
    const std::string_view name = std::string_view(word).substr(0, equals);
    const std::string_view text = std::string_view(word).substr(equals + 1);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return notAnAssignment();
    const std::string axis(name.substr(0, dot));
    const std::string parameter(name.substr(dot + 1));

    const std::optional<int> slot = axisSlot(axis);
    if (!slot) {
        // TRANSLATORS: %1 is the axis given, %2 lists the axes by the names they are typed with.
        return withArguments(translated("unknown axis \"%1\" (axes are %2)"), {axis, axisNameList()});
    }
    const std::optional<int> row = paramRow(parameter);
    if (!row) {
        // TRANSLATORS: %1 is the parameter given, %2 lists the parameters by the names they are typed with.
        return withArguments(translated("unknown parameter \"%1\" (parameters are %2)"), {parameter, paramNameList()});
    }
    const std::string full = valueName(*slot, *row);
    const std::optional<double> number = parseNumber(text);
    if (!number) {
        // TRANSLATORS: %1 is the name of a value (x.dz-low), %2 the text given for it.
        return withArguments(translated("%1: \"%2\" is not a number"), {full, text});
    }
    if (std::optional<std::string> why = valueProblem(*slot, *row, *number, text))
        return std::move(*why);

    std::optional<double> &value = values.values[tableIndex(*row, *slot)];
    if (value) {
        // TRANSLATORS: %1 is the name of a value (x.dz-low) that set was given twice.
        return withArguments(translated("%1 is given more than once"), {full});
    }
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
