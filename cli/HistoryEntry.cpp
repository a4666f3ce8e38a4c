/*
 * Turns a history entry into a profile document in JSON and back, and builds the time and command
 * texts that such an entry holds. Writing puts the raw block in hexadecimal beside the profile's
 * axes. Reading checks the profile, the "history" object, its four strings, the block's digits and
 * then the axes against the block, and stops at the first failure with the reason in *problem. The
 * functions share no state, so each call stands alone.
 */
#include "HistoryEntry.h"

#include "TextOutput.h"
#include "ValueInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr char kHistoryKey[] = "history";
constexpr char kHexDigits[] = "0123456789abcdef";

// High half first, so 0x1e becomes "1e" and 24 bytes give 48 digits; blockFromHex() relies on this
// order.
std::string blockHex(const ParamTable &table)
{
    std::string hex;
    for (const std::uint8_t byte : table) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

// Takes both cases, though blockHex() writes lower case; -1 marks a character that is no digit.
int hexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

std::optional<ParamTable> blockFromHex(const std::string &hex)
{
    ParamTable table{};
    // The exact length is checked first because the loop reads hex[2 * i + 1] without a check of
    // its own.
    if (hex.size() != 2 * table.size())
        return std::nullopt;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int high = hexDigitValue(hex[2 * i]);
        const int low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "1e" this is 1 * 16 + 14 = 30; two digits reach at most 255, so the cast loses
        // nothing.
        table[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return table;
}

// The pointer leads into `object`, so it holds only as long as the document does; a missing member
// and one that is not a string both give null.
const std::string *textMember(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? &found->get_ref<const std::string &>() : nullptr;
}

// Whether the axes of the profile are what the window would show for the
// block: an entry whose two halves disagree was edited or damaged, and
// which half the user meant cannot be told.
bool axesShowBlock(const ProfileValues &values, const ParamTable &table)
{
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::size_t index = tableIndex(row, slot);
            // The byte goes through shownValue() first, since the axes hold shown values and not
            // raw bytes.
            if (values.values[index] != shownValue(row, table[index]))
                return false;
        }
    }
    return true;
}

// Characters that no shell treats specially.
bool plainWord(const std::string &word)
{
    // An empty word is not plain: it must be quoted as '' or the shell would drop the argument.
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
               || std::string_view("-_.,/:=+@%").find(c) != std::string_view::npos;
    });
}

} // namespace

std::string historyEntryDocument(const HistoryEntry &entry, const HidDeviceInfo &joystick)
{
    // The profile exactly as `save` writes it, with the history beside it.
    OrderedJson document = profileJson(joystick, entry.calibrated, entry.table);
    document[kHistoryKey] = {
        {"time", entry.time},
        {"command", entry.commandLine},
        {"stick", entry.stick},
        {"block", blockHex(entry.table)},
    };
    return jsonDocument(document);
}

std::optional<HistoryEntry> readHistoryEntry(std::string_view text, std::string *problem)
{
    const ValueReading profile = readProfile(text);
    if (!profile.values) {
        *problem = profile.problems.empty() ? "not a profile" : profile.problems.front();
        return std::nullopt;
    }
    // readProfile has parsed it already, so this cannot throw.
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end());
    const auto history = document.find(kHistoryKey);
    if (history == document.end() || !history->is_object()) {
        *problem = "a profile, but no history entry (no \"history\" object)";
        return std::nullopt;
    }
    const std::string *time = textMember(*history, "time");
    const std::string *command = textMember(*history, "command");
    const std::string *stick = textMember(*history, "stick");
    const std::string *block = textMember(*history, "block");
    if (!time || !command || !stick || !block) {
        *problem = "its \"history\" lacks one of time, command, stick and block";
        return std::nullopt;
    }
    const std::optional<ParamTable> table = blockFromHex(*block);
    if (!table) {
        *problem = "its \"block\" is not 24 bytes in hexadecimal";
        return std::nullopt;
    }
    if (!axesShowBlock(*profile.values, *table)) {
        *problem = "its axes do not show the bytes of its \"block\"";
        return std::nullopt;
    }
    const auto calibrated = document.find("calibrated");
    HistoryEntry entry;
    entry.time = printable(*time);
    entry.commandLine = printable(*command);
    entry.stick = printable(*stick);
    // A "calibrated" that is missing or not a boolean reads as false and does not reject the
    // entry; the order of the tests keeps get<bool>() from throwing.
    entry.calibrated = calibrated != document.end() && calibrated->is_boolean() && calibrated->get<bool>();
    entry.table = *table;
    return entry;
}

std::string utcTimeText(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is not negative even before 1970: one
    // second before the epoch gives 1969-12-31 and 23:59:59.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{floor<seconds>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::string commandLineText(const std::vector<std::string> &arguments)
{
    std::string text = "qorvanectl";
    for (const std::string &word : arguments) {
        text += ' ';
        if (plainWord(word)) {
            text += word;
            continue;
        }
        text += '\'';
        // A control character makes a word not plain, so replacing them in this branch is enough.
        // A single quote closes the quoting, adds an escaped quote and opens it again: it's
        // becomes 'it'\''s'.
        for (const char c : printable(word)) {
            if (c == '\'')
                text += "'\\''";
            else
                text += c;
        }
        text += '\'';
    }
    return text;
}

std::string printable(std::string text)
{
    for (char &c : text) {
        // Where char is signed, bytes from 0x80 up would compare as less than 0x20 without the
        // cast, and UTF-8 text would turn into question marks.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            c = '?';
    }
    return text;
}
