#include "HistoryListing.h"

#include "Translation.h"

namespace {

// A summary line names this many changes and counts the rest.
constexpr std::size_t kChangesNamed = 3;

const StickBlock &afterOf(const HistoryEntry &entry, const StickBlock *next)
{
    if (entry.written && !entry.written->isDefaults())
        return *entry.written;
    return *next;
}

} // namespace

std::vector<ListedEntry> listedEntries(const std::vector<StoredEntry> &entries, const StickBlock &now)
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

bool listingNeedsTheJoystick(const std::vector<StoredEntry> &entries)
{
    const HistoryEntry &newest = *entries.front().entry;
    return !newest.before.isDefaults() && !(newest.written && !newest.written->isDefaults());
}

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

std::string changesSummary(const ListedEntry &item)
{
    if (!item.stored.entry->unconfirmed)
        return changesText(item);
    // TRANSLATORS: %1 is what a write changed. Said of a write that went out as the joystick left, and that
    // no read of the joystick has confirmed since.
    return withArguments(translated("unconfirmed: %1"), {changesText(item)});
}
