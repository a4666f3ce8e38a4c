#include "ProfileFormat.h"

#include "HidDeviceInfo.h"
#include "PlainText.h"

#include <nlohmann/json.hpp>

#include <cstddef>

namespace {

using Json = nlohmann::json;

constexpr char kFormat[] = "qorvane-profile";
constexpr int kVersion = 1;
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

const char *typeName(const Json &value)
{
    if (value.is_string())
        return "text";
    if (value.is_boolean())
        return "true or false";
    if (value.is_null())
        return "null";
    if (value.is_array())
        return "a list";
    if (value.is_object())
        return "an object";
    return "a number";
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
            problem("not valid JSON: " + what);
            return finish();
        }
        readDocument(document);
        return finish();
    }

private:
    void problem(std::string text)
    {
        if (m_reading.problems.size() < kMostProblems)
            m_reading.problems.push_back(std::move(text));
        else if (m_reading.problems.size() == kMostProblems)
            m_reading.problems.push_back("and more");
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
            problem("not a Qorvane profile: the document is not a JSON object");
            return;
        }
        const auto format = document.find("format");
        if (format == document.end() || !format->is_string() || format->get_ref<const std::string &>() != kFormat) {
            problem(std::string("not a Qorvane profile: \"format\" is not \"") + kFormat + "\"");
            return;
        }
        const auto version = document.find("version");
        if (version == document.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
            const std::string found = version == document.end() ? "missing" : version->dump();
            problem("profile version " + found + " is not one this program reads (version 1)");
            return;
        }
        for (const auto &[key, value] : document.items()) {
            if (key == "axes")
                readAxes(value);
            else if (key != "format" && key != "version" && key != "joystick" && key != "calibrated"
                     && key != "history")
                problem("unknown key " + quoted(key)
                        + " (a profile has format, version, joystick, calibrated, axes and history)");
        }
        if (!document.contains("axes"))
            problem("no \"axes\" in the profile");
    }

    void readAxes(const Json &axes)
    {
        if (!axes.is_object()) {
            problem(std::string("\"axes\" must be an object, not ") + typeName(axes));
            return;
        }
        for (const auto &[name, parameters] : axes.items()) {
            const std::optional<int> slot = axisSlot(name);
            if (!slot) {
                problem("unknown axis " + quoted(name) + " (axes are " + axisNameList() + ")");
                continue;
            }
            readParameters(*slot, name, parameters);
        }
    }

    void readParameters(int slot, const std::string &axis, const Json &parameters)
    {
        if (!parameters.is_object()) {
            problem("axes." + axis + " must be an object, not " + typeName(parameters));
            return;
        }
        for (const auto &[name, value] : parameters.items()) {
            const std::optional<int> row = paramRow(name);
            if (!row) {
                problem("unknown parameter " + quoted(name) + " of axis " + axis + " (parameters are " + paramNameList()
                        + ")");
                continue;
            }
            if (!value.is_number()) {
                problem(valueName(slot, *row) + " must be a number, not " + typeName(value));
                continue;
            }
            const double number = value.get<double>();
            if (const std::optional<std::string> why = valueProblem(*row, number)) {
                problem(valueName(slot, *row) + " " + *why + ", not " + value.dump());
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
    document["format"] = kFormat;
    document["version"] = kVersion;
    document["joystick"] = {
        {"name", joystick.productName},
        {"vendor", hexId(joystick.vendorId)},
        {"product", hexId(joystick.productId)},
    };
    document["calibrated"] = calibrated;
    nlohmann::ordered_json axes = nlohmann::ordered_json::object();
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        for (int row = 0; row < kParamRows; ++row)
            parameters[std::string(kParamNames[static_cast<std::size_t>(row)])] =
                valueJson(row, table[tableIndex(row, slot)]);
        axes[std::string(kAxisNames[static_cast<std::size_t>(slot)])] = std::move(parameters);
    }
    document["axes"] = std::move(axes);
    return document;
}

nlohmann::ordered_json valueJson(int row, std::uint8_t byte)
{
    const double value = shownValue(row, byte);
    if (paramRange(row).wholeNumbers)
        return static_cast<int>(value);
    return value;
}
