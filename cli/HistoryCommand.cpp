// history: what the joystick held before each write that qorvanectl made,
// newest first, with what that write changed.
#include "CommandFailure.h"
#include "Commands.h"
#include "History.h"
#include "JoystickSession.h"
#include "TextOutput.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace {

// A summary line names this many changes and counts the rest.
constexpr std::size_t kChangesNamed = 3;

struct ListedEntry {
    const StoredEntry &stored;
    std::vector<ValueChange> changes;
};

// What each entry's command changed: from the block it kept to the block
// the next entry kept, or for the newest to what the joystick holds now.
// A write by another program in between is counted with the command before it.
std::vector<ListedEntry> withChanges(const std::vector<StoredEntry> &entries, const ParamTable &now)
{
    std::vector<ListedEntry> listed;
    const ParamTable *after = &now;
    for (const StoredEntry &stored : entries) {
        listed.push_back({stored, changesBetween(stored.entry->table, *after)});
        after = &stored.entry->table;
    }
    return listed;
}

// "x.dz-low 2.3 -> 2.5, rudder.resolution 12 -> 10 and 4 more"
std::string summary(const std::vector<ValueChange> &changes)
{
    if (changes.empty())
        return "no value changed";
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < kChangesNamed; ++i) {
        const ShownChange shown = shownChange(changes[i]);
        text += (i == 0 ? "" : ", ") + valueName(changes[i].slot, changes[i].row) + " " + shown.before + " -> "
                + shown.after;
    }
    if (changes.size() > kChangesNamed)
        text += " and " + std::to_string(changes.size() - kChangesNamed) + " more";
    return text;
}

nlohmann::ordered_json historyJson(const std::vector<ListedEntry> &listed)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ListedEntry &item : listed) {
        nlohmann::ordered_json changes = nlohmann::ordered_json::array();
        for (const ValueChange &change : item.changes) {
            changes.push_back({
                {"value", valueName(change.slot, change.row)},
                {"before", valueJson(change.row, change.before)},
                {"after", valueJson(change.row, change.after)},
            });
        }
        const HistoryEntry &entry = *item.stored.entry;
        list.push_back({
            {"time", entry.time},
            {"command", entry.commandLine},
            {"file", utf8Text(item.stored.file)},
            {"changes", std::move(changes)},
        });
    }
    return list;
}

} // namespace

int runHistory(CommandContext &context)
{
    JoystickSession joystick = openJoystick(context);
    const std::vector<StoredEntry> entries = context.history.readableEntries(joystick.info(), context.err);
    if (entries.empty()) {
        if (context.invocation.json)
            context.out << jsonDocument(nlohmann::ordered_json::array());
        context.err << "the history of " << describeJoystick(joystick.info()) << " is empty\n";
        return ExitDone;
    }

    const std::vector<ListedEntry> listed = withChanges(entries, joystick.readBlock().table);
    if (context.invocation.json) {
        context.out << jsonDocument(historyJson(listed));
        return ExitDone;
    }
    TextTable table({{"time", false}, {"command", false}, {"changed", false}});
    for (const ListedEntry &item : listed)
        table.addRow({item.stored.entry->time, item.stored.entry->commandLine, summary(item.changes)});
    table.print(context.out);
    return ExitDone;
}
