#include "HistoryEntry.h"

#include "PlainText.h"
#include "ProfileFormat.h"
#include "Translation.h"

#include <nlohmann/json.hpp>

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr char kHistoryKey[] = "history";
constexpr char kTimeKey[] = "time";
constexpr char kCommandKey[] = "command";
constexpr char kStickKey[] = "stick";
constexpr char kBlockKey[] = "block";
constexpr char kWrittenKey[] = "written";
constexpr char kUnconfirmedKey[] = "unconfirmed";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kDefaults[] = "defaults";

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

std::string notABlock(const char *key)
{
    // TRANSLATORS: %1 is a key of the file and %2 the word that stands for
    // the joystick's own defaults, both as the file spells them.
    return withArguments(translated("its \"%1\" is neither 24 bytes in hexadecimal nor \"%2\""), {key, kDefaults});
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
        {kTimeKey, entry.time},
        {kCommandKey, entry.command},
        {kStickKey, entry.stick},
        {kBlockKey, blockText(entry.before)},
    };
    if (entry.written)
        history[kWrittenKey] = blockText(*entry.written);
    if (entry.unconfirmed)
        history[kUnconfirmedKey] = true;
    document[kHistoryKey] = std::move(history);
    return jsonDocument(document);
}

std::optional<HistoryEntry> readHistoryEntry(std::string_view text, std::string *problem)
{
    const ValueReading profile = readProfile(text);
    if (!profile.values) {
        *problem = profile.problems.empty() ? translated("not a profile") : profile.problems.front();
        return std::nullopt;
    }
    // readProfile has parsed it already, so this cannot throw.
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end());
    const auto history = document.find(kHistoryKey);
    if (history == document.end() || !history->is_object()) {
        // TRANSLATORS: %1 is a key of the file, as the file spells it.
        *problem = withArguments(translated("a profile, but no history entry (no \"%1\" object)"), {kHistoryKey});
        return std::nullopt;
    }
    const std::string *time = textMember(*history, kTimeKey);
    const std::string *command = textMember(*history, kCommandKey);
    const std::string *stick = textMember(*history, kStickKey);
    const std::string *block = textMember(*history, kBlockKey);
    if (!time || !command || !stick || !block) {
        // TRANSLATORS: %1 to %5 are keys of the file, as the file spells them.
        *problem = withArguments(translated("its \"%1\" lacks one of %2, %3, %4 and %5"),
                                 {kHistoryKey, kTimeKey, kCommandKey, kStickKey, kBlockKey});
        return std::nullopt;
    }
    const std::optional<StickBlock> before = blockFromText(*block);
    if (!before) {
        *problem = notABlock(kBlockKey);
        return std::nullopt;
    }
    if (!axesShowBlock(*profile.values, *before)) {
        // TRANSLATORS: %1 is a key of the file, as the file spells it.
        *problem = withArguments(translated("its axes do not show the bytes of its \"%1\""), {kBlockKey});
        return std::nullopt;
    }
    std::optional<StickBlock> written;
    if (const auto member = history->find(kWrittenKey); member != history->end()) {
        if (member->is_string())
            written = blockFromText(member->get_ref<const std::string &>());
        if (!written) {
            *problem = notABlock(kWrittenKey);
            return std::nullopt;
        }
    }
    const auto unconfirmed = history->find(kUnconfirmedKey);
    if (unconfirmed != history->end() && !unconfirmed->is_boolean()) {
        // TRANSLATORS: %1 is a key of the file; %2 and %3 are JSON's words
        // for yes and no. All three stay as the file spells them.
        *problem = withArguments(translated("its \"%1\" is neither %2 nor %3"), {kUnconfirmedKey, "true", "false"});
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
