#include "HistoryEntry.h"

#include "PlainText.h"
#include "ProfileFormat.h"

#include <nlohmann/json.hpp>

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr char kHistoryKey[] = "history";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kDefaults[] = "defaults";
constexpr char kUnconfirmedKey[] = "unconfirmed";

std::string blockHex(const ParamTable &table)
{
    std::string hex;
    for (const std::uint8_t byte : table) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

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
    if (hex.size() != 2 * table.size())
        return std::nullopt;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int high = hexDigitValue(hex[2 * i]);
        const int low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        table[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return table;
}

std::string blockText(const StickBlock &block)
{
    return block.bytes ? blockHex(*block.bytes) : kDefaults;
}

std::optional<StickBlock> blockFromText(const std::string &text)
{
    if (text == kDefaults)
        return StickBlock::defaults();
    if (const std::optional<ParamTable> table = blockFromHex(text))
        return StickBlock{*table};
    return std::nullopt;
}

const std::string *textMember(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? &found->get_ref<const std::string &>() : nullptr;
}

// Whether the axes of the profile are what the window would show for the
// block, and empty for the stick's defaults: an entry whose two halves
// disagree was edited or damaged, and which half the user meant cannot be
// told.
bool axesShowBlock(const ProfileValues &values, const StickBlock &block)
{
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::size_t index = tableIndex(row, slot);
            const std::optional<double> shown =
                block.bytes ? std::optional<double>(shownValue(row, (*block.bytes)[index])) : std::nullopt;
            if (values.values[index] != shown)
                return false;
        }
    }
    return true;
}

} // namespace

std::string historyEntryDocument(const HistoryEntry &entry, const HidDeviceInfo &joystick)
{
    // The profile exactly as `save` writes it, with the history beside it.
    OrderedJson document = profileJson(joystick, entry.calibrated, entry.before.bytes.value_or(ParamTable{}));
    if (entry.before.isDefaults())
        document["axes"] = OrderedJson::object();
    OrderedJson history = {
        {"time", entry.time},
        {"command", entry.command},
        {"stick", entry.stick},
        {"block", blockText(entry.before)},
    };
    if (entry.written)
        history["written"] = blockText(*entry.written);
    if (entry.unconfirmed)
        history[kUnconfirmedKey] = true;
    document[kHistoryKey] = std::move(history);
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
    const std::optional<StickBlock> before = blockFromText(*block);
    if (!before) {
        *problem = "its \"block\" is neither 24 bytes in hexadecimal nor \"defaults\"";
        return std::nullopt;
    }
    if (!axesShowBlock(*profile.values, *before)) {
        *problem = "its axes do not show the bytes of its \"block\"";
        return std::nullopt;
    }
    std::optional<StickBlock> written;
    if (const auto member = history->find("written"); member != history->end()) {
        if (member->is_string())
            written = blockFromText(member->get_ref<const std::string &>());
        if (!written) {
            *problem = "its \"written\" is neither 24 bytes in hexadecimal nor \"defaults\"";
            return std::nullopt;
        }
    }
    const auto unconfirmed = history->find(kUnconfirmedKey);
    if (unconfirmed != history->end() && !unconfirmed->is_boolean()) {
        *problem = "its \"unconfirmed\" is neither true nor false";
        return std::nullopt;
    }
    const auto calibrated = document.find("calibrated");
    HistoryEntry entry;
    entry.time = printable(*time);
    entry.command = printable(*command);
    entry.stick = printable(*stick);
    entry.calibrated = calibrated != document.end() && calibrated->is_boolean() && calibrated->get<bool>();
    entry.before = *before;
    entry.written = written;
    entry.unconfirmed = unconfirmed != history->end() && unconfirmed->get<bool>();
    return entry;
}

std::optional<bool> writeTookEffect(const HistoryEntry &entry, const StickBlock &heldAfter)
{
    if (!entry.written)
        return std::nullopt;
    if (!entry.written->isDefaults()) {
        if (heldAfter.isDefaults())
            return std::nullopt;
        return heldAfter == *entry.written;
    }
    // The defaults' bytes are known to no one: the block changed, or it did
    // not. Defaults that equal what the stick held change nothing, and
    // dropping their entry loses nothing.
    if (entry.before.isDefaults())
        return std::nullopt;
    if (heldAfter.isDefaults())
        return true;
    return heldAfter != entry.before;
}
