#include "Undo.h"

#include "Translation.h"

UndoChoice chooseUndo(const std::vector<StoredEntry> &entries, const ParamTable &held, std::string_view joystickText)
{
    UndoChoice choice;
    for (const StoredEntry &stored : entries) {
        if (stored.entry) {
            choice.entry = stored.entry;
            break;
        }
    }
    if (!choice.entry) {
        // TRANSLATORS: %1 names the joystick, its IDs and its device node. Its settings were read, but nothing
        // was written to it.
        choice.refusal = withArguments(translated("the history of %1 has no entry to put back; nothing was written to "
                                                  "the joystick"),
                                       {joystickText});
        return choice;
    }
    if (choice.entry->before == StickBlock{held}) {
        // TRANSLATORS: %1 is the command line of a write kept in the history, %2 when it was made.
        choice.refusal = withArguments(translated("the joystick already holds what it held before \"%1\" at %2, so "
                                                  "that entry has nothing to put back; nothing was written to the "
                                                  "joystick"),
                                       {choice.entry->command, choice.entry->time});
        choice.entry.reset();
    }
    return choice;
}

std::string undoAnnouncement(const HistoryEntry &entry)
{
    if (entry.before.isDefaults()) {
        // TRANSLATORS: %1 is the command line of a write kept in the history, %2 when it was made.
        return withArguments(translated("putting back the joystick's own defaults, which it held before \"%1\" at %2"),
                             {entry.command, entry.time});
    }
    // TRANSLATORS: %1 is the command line of a write kept in the history, %2 when it was made.
    return withArguments(translated("putting back what the joystick held before \"%1\" at %2"),
                         {entry.command, entry.time});
}
