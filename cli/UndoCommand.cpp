// undo: puts back what the joystick held before the last write, from the
// newest entry of its history. Like every write it keeps what it
// overwrites first, so that a second undo returns to where the first began.
#include "CommandFailure.h"
#include "CommandHistory.h"
#include "CommandStick.h"
#include "Commands.h"
#include "TextOutput.h"
#include "WriteAndReadBack.h"

#include <ostream>

namespace {

std::string entryName(const HistoryEntry &entry)
{
    return "\"" + entry.command + "\" at " + entry.time;
}

// The joystick held its own defaults, whose bytes nobody read (the window's
// Default sends no read): the restore-defaults command brings them back.
int restoreDefaults(CommandContext &context, JoystickSession &joystick, const BlockReadResult &current)
{
    if (context.invocation.dryRun) {
        context.err << "undo would restore the joystick's own defaults, which are known only once restored\n"
                       "dry run: nothing was written to the joystick\n";
        return ExitDone;
    }
    const BlockReadResult restored = restoreDefaultsAndReadBack(context, joystick, &current);
    const std::vector<ValueChange> changes = changesBetween(current.table, restored.table);
    if (!changes.empty())
        printChanges(context.out, changes);
    context.err << "restored the defaults of " << describeJoystick(joystick.info()) << " and read them back: "
                << (changes.empty() ? "no value changed" : std::to_string(changes.size()) + " changed") << '\n';
    return ExitDone;
}

} // namespace

int runUndo(CommandContext &context)
{
    // The joystick is held (StickNeed::HeldWriteSession) from before the
    // history is read until the write made from it has been read back, so
    // that no other Qorvane program writes in between. The read settles an
    // entry whose write the joystick left during, which may leave none.
    JoystickSession &joystick = context.stick.session();
    const auto nothingToPutBack = [&joystick](const char *sent) {
        return failed("the history of " + describeJoystick(joystick.info()) + " has no entry to put back; nothing was "
                      + sent + " to the joystick");
    };
    if (context.history.isEmpty(joystick.info()))
        throw nothingToPutBack("sent");
    const BlockReadResult current = joystick.readBlock();
    const std::vector<StoredEntry> entries = context.history.readableEntries(joystick.info(), context.err);
    if (entries.empty())
        throw nothingToPutBack("written");
    const HistoryEntry &newest = *entries.front().entry;
    if (newest.before == StickBlock{current.table}) {
        // Putting it back would change nothing, and leave the change the
        // user meant to take back on the joystick.
        throw failed("the joystick already holds what it held before " + entryName(newest)
                     + ", so that entry has nothing to put back; nothing was written to the joystick");
    }
    context.err << "putting back "
                << (newest.before.isDefaults() ? "the joystick's own defaults, which it" : "what the joystick")
                << " held before " << entryName(newest) << '\n';
    if (newest.before.isDefaults())
        return restoreDefaults(context, joystick, current);
    return writeSettings(context, joystick, current, *newest.before.bytes);
}
