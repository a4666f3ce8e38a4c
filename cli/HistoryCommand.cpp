// history: what the joystick held before each write that Qorvane's
// programs made, newest first, with the program and command that wrote and
// what it changed.
#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "ProfileFormat.h"
#include "TextOutput.h"
#include "Translation.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

namespace {

// A summary line names this many changes and counts the rest.
constexpr std::size_t kChangesNamed = 3;
// The JSON key that marks an entry whose write went out as the joystick
// left, and that no read of the joystick has settled since.
constexpr char kUnconfirmed[] = "unconfirmed";

struct ListedEntry {
    const StoredEntry &stored;
    // Empty when a side is the joystick's own defaults, whose bytes no
    // one read; `defaults` then says which.
    std::vector<ValueChange> changes;
    const char *defaults = nullptr; // "before", "after"
};

// What the write of an entry left on the joystick, when the entry does not
// say: an entry of an earlier version, or the defaults restored. The next
// entry's block, or for the newest what the joystick holds now; a write in
// between by a program that keeps no history is counted with this one.
const StickBlock &afterOf(const HistoryEntry &entry, const StickBlock *next)
{
    if (entry.written && !entry.written->isDefaults())
        return *entry.written;
    return *next;
}

std::vector<ListedEntry> withChanges(const std::vector<StoredEntry> &entries, const StickBlock &now)
{
    std::vector<ListedEntry> listed;
    const StickBlock *next = &now;
    for (const StoredEntry &stored : entries) {
        const HistoryEntry &entry = *stored.entry;
        const StickBlock &after = afterOf(entry, next);
        if (entry.before.isDefaults())
            listed.push_back({stored, {}, "before"});
        else if (after.isDefaults())
            listed.push_back({stored, {}, "after"});
        else
            listed.push_back({stored, changesBetween(*entry.before.bytes, *after.bytes)});
        next = &entry.before;
    }
    return listed;
}

// Whether what the newest entry's write changed shows only in what the
// joystick holds now.
bool needsTheJoystick(const std::vector<StoredEntry> &entries)
{
    const HistoryEntry &newest = *entries.front().entry;
    return !newest.before.isDefaults() && !(newest.written && !newest.written->isDefaults());
}

// "x.dz-low 2.3 -> 2.5, rudder.resolution 12 -> 10 and 4 more"
std::string changesText(const ListedEntry &item)
{
    if (item.defaults) {
        if (std::string(item.defaults) == "before")
            return translated("from the joystick's own defaults");
        return translated("to the joystick's own defaults");
    }
    const std::vector<ValueChange> &changes = item.changes;
    if (changes.empty())
        return translated("no value changed");
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < kChangesNamed; ++i) {
        const ShownChange shown = shownChange(changes[i]);
        text += (i == 0 ? "" : ", ") + valueName(changes[i].slot, changes[i].row) + " " + shown.before + " -> "
                + shown.after;
    }
    if (changes.size() > kChangesNamed) {
        const std::size_t more = changes.size() - kChangesNamed;
        // TRANSLATORS: %1 is the first changes of a write ("x.dz-low 2.3 -> 2.5, y.dz-low 0.0 -> 1.0"), %2 how
        // many more it made.
        const std::string andMore = translatedCount("%1 and %2 more", "%1 and %2 more", more);
        text = withArguments(andMore, {text, std::to_string(more)});
    }
    return text;
}

// An entry whose write the joystick may not have taken says so first.
std::string summary(const ListedEntry &item)
{
    if (!item.stored.entry->unconfirmed)
        return changesText(item);
    // TRANSLATORS: %1 is what a write changed. Said of a write that went out as the joystick left, and that
    // no read of the joystick has confirmed since.
    return withArguments(translated("unconfirmed: %1"), {changesText(item)});
}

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
        now = needsTheJoystick(entries) ? StickBlock{joystick.readBlock().table} : StickBlock::defaults();
    const std::vector<ListedEntry> listed = withChanges(entries, *now);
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
        table.addRow({item.stored.entry->time, item.stored.entry->command, summary(item)});
    table.print(context.out);
    return ExitDone;
}
