// history: what the joystick held before each write that Qorvane's
// programs made, newest first, with the program and command that wrote and
// what it changed.
#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "HistoryListing.h"
#include "JoystickSession.h"
#include "ProfileFormat.h"
#include "TextOutput.h"
#include "Translation.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

namespace {

// The JSON key that marks an entry whose write went out as the joystick
// left, and that no read of the joystick has settled since.
constexpr char kUnconfirmed[] = "unconfirmed";

nlohmann::ordered_json historyJson(const std::vector<ListedEntry> &listed)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ListedEntry &item : listed) {
        nlohmann::ordered_json changes = item.defaults ? nlohmann::ordered_json() : nlohmann::ordered_json::array();
        for (const ValueChange &change : item.changes) {
            changes.push_back({
                {"value", valueName(change.slot, change.row)},
                {"before", valueJson(change.row, change.before)},
                {"after", valueJson(change.row, change.after)},
            });
        }
        const HistoryEntry &entry = *item.stored.entry;
        nlohmann::ordered_json listedEntry = {
            {"time", entry.time},
            {"command", entry.command},
            {"file", utf8Text(item.stored.file)},
            {"changes", std::move(changes)},
        };
        if (item.defaults)
            listedEntry["defaults"] = item.defaults;
        if (entry.unconfirmed)
            listedEntry[kUnconfirmed] = true;
        list.push_back(std::move(listedEntry));
    }
    return list;
}

} // namespace

int runHistory(CommandContext &context, JoystickSession &joystick)
{
    // An entry whose write the joystick left during is settled by a read
    // before the history is listed: what the joystick refused is no change.
    std::optional<StickBlock> now;
    if (context.history.awaitsSettling(joystick.info()))
        now = StickBlock{joystick.readBlock().table};
    const std::vector<StoredEntry> entries = context.history.readableEntries(joystick.info(), context.err);
    if (entries.empty()) {
        if (context.invocation.json)
            context.out << jsonDocument(nlohmann::ordered_json::array());
        // TRANSLATORS: %1 names the joystick, its IDs and its device node.
        context.err << withArguments(translated("the history of %1 is empty"), {describeJoystick(joystick.info())})
                    << '\n';
        return ExitDone;
    }

    if (!now)
        now = listingNeedsTheJoystick(entries) ? StickBlock{joystick.readBlock().table} : StickBlock::defaults();
    const std::vector<ListedEntry> listed = listedEntries(entries, *now);
    if (context.invocation.json) {
        context.out << jsonDocument(historyJson(listed));
        return ExitDone;
    }
    // TRANSLATORS: The heading of the column of when each write was made, in the history.
    TextTable table({{translated("time"), false},
                     // TRANSLATORS: The heading of the column of the command that made each write, in the history.
                     {translated("command"), false},
                     // TRANSLATORS: The heading of the column of what each write changed, in the history.
                     {translated("changed"), false}});
    for (const ListedEntry &item : listed)
        table.addRow({item.stored.entry->time, item.stored.entry->command, changesSummary(item)});
    table.print(context.out);
    return ExitDone;
}
