#include "ProfileFormat.h"

#include "HidDeviceInfo.h"
#include "PlainText.h"
#include "Translation.h"

#include <nlohmann/json.hpp>

#include <cstddef>

namespace {

using Json = nlohmann::json;

constexpr char kFormat[] = "qorvane-profile";
constexpr int kVersion = 1;
constexpr char kFormatKey[] = "format";
constexpr char kVersionKey[] = "version";
constexpr char kJoystickKey[] = "joystick";
constexpr char kCalibratedKey[] = "calibrated";
constexpr char kAxesKey[] = "axes";
constexpr char kHistoryKey[] = "history";
// JSON's own words, which a file spells as they are in every language.
constexpr char kJsonTrue[] = "true";
constexpr char kJsonFalse[] = "false";
constexpr char kJsonNull[] = "null";
// A profile has 24 values; past this many the rest is the same mistake again.
constexpr std::size_t kMostProblems = 20;

// A name from the file, fit for a message: quoted, control characters
// shown as '?', and cut short, so that a hostile file cannot fill or
// garble the terminal.
std::string quoted(const std::string &name)
{
    constexpr std::size_t kLongest = 40;
    std::string shown = "\"";
    for (std::size_t i = 0; i < name.size() && i < kLongest; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        shown += (c < 0x20 || c == 0x7F) ? '?' : name[i];
    }
    if (name.size() > kLongest)
        shown += "...";
    return shown + "\"";
}

// What a problem says of a value of the wrong type: a sentence of its own
// for each type found, since a language may have to bend the type's name
// to the sentence around it. `name` is where the value is: "axes", axes.x.
std::string notAnObject(const std::string &name, const Json &value)
{
    if (value.is_string()) {
        // TRANSLATORS: %1 names a place in the profile file, such as axes.x.
        return withArguments(translated("%1 must be an object, not text"), {name});
    }
    if (value.is_boolean()) {
        // TRANSLATORS: %1 names a place in the profile file, such as axes.x;
        // %2 and %3 are JSON's words for yes and no, which stay as they are.
        return withArguments(translated("%1 must be an object, not %2 or %3"), {name, kJsonTrue, kJsonFalse});
    }
    if (value.is_null()) {
        // TRANSLATORS: %1 names a place in the profile file, such as axes.x;
        // %2 is JSON's word for no value, which stays as it is.
        return withArguments(translated("%1 must be an object, not %2"), {name, kJsonNull});
    }
    if (value.is_array()) {
        // TRANSLATORS: %1 names a place in the profile file, such as axes.x.
        return withArguments(translated("%1 must be an object, not a list"), {name});
    }
    // TRANSLATORS: %1 names a place in the profile file, such as axes.x.
    return withArguments(translated("%1 must be an object, not a number"), {name});
}

std::string notANumber(const std::string &name, const Json &value)
{
    if (value.is_string()) {
        // TRANSLATORS: %1 names a value in the profile file, such as x.dz-low.
        return withArguments(translated("%1 must be a number, not text"), {name});
    }
    if (value.is_boolean()) {
        // TRANSLATORS: %1 names a value in the profile file, such as
        // x.dz-low; %2 and %3 are JSON's words for yes and no, which stay
        // as they are.
        return withArguments(translated("%1 must be a number, not %2 or %3"), {name, kJsonTrue, kJsonFalse});
    }
    if (value.is_null()) {
        // TRANSLATORS: %1 names a value in the profile file, such as
        // x.dz-low; %2 is JSON's word for no value, which stays as it is.
        return withArguments(translated("%1 must be a number, not %2"), {name, kJsonNull});
    }
    if (value.is_array()) {
        // TRANSLATORS: %1 names a value in the profile file, such as x.dz-low.
        return withArguments(translated("%1 must be a number, not a list"), {name});
    }
    // TRANSLATORS: %1 names a value in the profile file, such as x.dz-low.
    return withArguments(translated("%1 must be a number, not an object"), {name});
}

class ProfileReader {
public:
    ValueReading read(std::string_view text)
    {
        Json document;
        try {
            document = Json::parse(text.begin(), text.end());
        } catch (const Json::exception &error) {
            // "[json.exception.parse_error.101] parse error at line 1, ...",
            // or out_of_range.406 for a number beyond a double.
            std::string what = error.what();
            if (const std::size_t end = what.find("] "); what.rfind("[json.", 0) == 0 && end != std::string::npos)
                what.erase(0, end + 2);
            // TRANSLATORS: %1 is the JSON reader's own account, in English.
            problem(withArguments(translated("not valid JSON: %1"), {what}));
            return finish();
        }
        readDocument(document);
        return finish();
    }

private:
    void problem(std::string text)
    {
        if (m_reading.problems.size() < kMostProblems) {
            m_reading.problems.push_back(std::move(text));
        } else if (m_reading.problems.size() == kMostProblems) {
            // TRANSLATORS: The last line of a list of problems, cut short.
            m_reading.problems.push_back(translated("and more"));
        }
    }

    ValueReading finish()
    {
        if (m_reading.problems.empty())
            m_reading.values = m_values;
        return std::move(m_reading);
    }

    void readDocument(const Json &document)
    {
        if (!document.is_object()) {
            problem(translated("not a Qorvane profile: the document is not a JSON object"));
            return;
        }
        const auto format = document.find(kFormatKey);
        if (format == document.end() || !format->is_string() || format->get_ref<const std::string &>() != kFormat) {
            // TRANSLATORS: %1 is a key of the file and %2 the word it must
            // hold, both as the file spells them.
            problem(withArguments(translated("not a Qorvane profile: \"%1\" is not \"%2\""), {kFormatKey, kFormat}));
            return;
        }
        const auto version = document.find(kVersionKey);
        if (version == document.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
            const std::string known = std::to_string(kVersion);
            if (version == document.end()) {
                // TRANSLATORS: %1 is the version of the profile format that this program reads.
                problem(withArguments(translated("profile version missing is not one this program reads (version %1)"),
                                      {known}));
            } else {
                // TRANSLATORS: %1 is the version the file gives, as it
                // gives it; %2 the one this program reads.
                problem(withArguments(translated("profile version %1 is not one this program reads (version %2)"),
                                      {version->dump(), known}));
            }
            return;
        }
        for (const auto &[key, value] : document.items()) {
            if (key == kAxesKey) {
                readAxes(value);
            } else if (key != kFormatKey && key != kVersionKey && key != kJoystickKey && key != kCalibratedKey
                       && key != kHistoryKey) {
                // TRANSLATORS: %1 is the key the file has, in quotes; %2 to
                // %7 are the keys a profile may have, as the file spells them.
                const std::string pattern = translated("unknown key %1 (a profile has %2, %3, %4, %5, %6 and %7)");
                problem(withArguments(pattern, {quoted(key), kFormatKey, kVersionKey, kJoystickKey, kCalibratedKey,
                                                kAxesKey, kHistoryKey}));
            }
        }
        if (!document.contains(kAxesKey)) {
            // TRANSLATORS: %1 is a key of the file, as the file spells it.
            problem(withArguments(translated("no \"%1\" in the profile"), {kAxesKey}));
        }
    }

    void readAxes(const Json &axes)
    {
        if (!axes.is_object()) {
            problem(notAnObject(std::string("\"") + kAxesKey + "\"", axes));
            return;
        }
        for (const auto &[name, parameters] : axes.items()) {
            const std::optional<int> slot = axisSlot(name);
            if (!slot) {
                // TRANSLATORS: %1 is the name the file has, in quotes; %2
                // lists the names of the axes, as the file spells them.
                problem(withArguments(translated("unknown axis %1 (axes are %2)"), {quoted(name), axisNameList()}));
                continue;
            }
            readParameters(*slot, name, parameters);
        }
    }

    void readParameters(int slot, const std::string &axis, const Json &parameters)
    {
        if (!parameters.is_object()) {
            problem(notAnObject(std::string(kAxesKey) + "." + axis, parameters));
            return;
        }
        for (const auto &[name, value] : parameters.items()) {
            const std::optional<int> row = paramRow(name);
            if (!row) {
                // TRANSLATORS: %1 is the name the file has, in quotes; %2 the
                // axis; %3 lists the names of the parameters, as the file
                // spells them.
                problem(withArguments(translated("unknown parameter %1 of axis %2 (parameters are %3)"),
                                      {quoted(name), axis, paramNameList()}));
                continue;
            }
            if (!value.is_number()) {
                problem(notANumber(valueName(slot, *row), value));
                continue;
            }
            const double number = value.get<double>();
            if (std::optional<std::string> why = valueProblem(slot, *row, number, value.dump())) {
                problem(std::move(*why));
                continue;
            }
            m_values.values[tableIndex(*row, slot)] = number;
        }
    }

    ValueReading m_reading;
    ProfileValues m_values;
};

} // namespace

ValueReading readProfile(std::string_view text)
{
    return ProfileReader().read(text);
}

std::string jsonDocument(const nlohmann::ordered_json &document)
{
    // A product name that is not valid UTF-8 is written with U+FFFD rather
    // than failing the whole document.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string profileDocument(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table)
{
    return jsonDocument(profileJson(joystick, calibrated, table));
}

nlohmann::ordered_json profileJson(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table)
{
    // Keys in the order they are written, so that the file reads like the window.
    nlohmann::ordered_json document;
    document[kFormatKey] = kFormat;
    document[kVersionKey] = kVersion;
    document[kJoystickKey] = {
        {"name", joystick.productName},
        {"vendor", hexId(joystick.vendorId)},
        {"product", hexId(joystick.productId)},
    };
    document[kCalibratedKey] = calibrated;
    nlohmann::ordered_json axes = nlohmann::ordered_json::object();
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        for (int row = 0; row < kParamRows; ++row)
            parameters[std::string(kParamNames[static_cast<std::size_t>(row)])] =
                valueJson(row, table[tableIndex(row, slot)]);
        axes[std::string(kAxisNames[static_cast<std::size_t>(slot)])] = std::move(parameters);
    }
    document[kAxesKey] = std::move(axes);
    return document;
}

nlohmann::ordered_json valueJson(int row, std::uint8_t byte)
{
    const double value = shownValue(row, byte);
    if (paramRange(row).wholeNumbers)
        return static_cast<int>(value);
    return value;
}
