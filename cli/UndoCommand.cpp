// undo: puts back what the joystick held before the last write, from the
// newest entry of its history. Like every write it keeps what it
// overwrites first, so that a second undo returns to where the first began.
#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "TextOutput.h"

#include <ostream>

namespace {

// The joystick held its own defaults, whose bytes nobody read (the window's
// Default sends no read): the restore-defaults command brings them back.
int restoreDefaults(CommandContext &context, JoystickSession &joystick)
{
    const BlockReadResult current = joystick.readBlock();
    if (context.invocation.dryRun) {
        context.err << "undo would restore the joystick's own defaults, which are known only once restored\n"
                       "dry run: nothing was written to the joystick\n";
        return ExitDone;
    }
    context.history.keepBeforeWriting(joystick.info(), current.calibrated, current.table, StickBlock::defaults());
    joystick.restoreDefaults();
    const BlockReadResult restored = joystick.readBlock();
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
    JoystickSession joystick = openJoystickToWrite(context);
    const std::vector<StoredEntry> entries = context.history.readableEntries(joystick.info(), context.err);
    if (entries.empty()) {
        throw failed("the history of " + describeJoystick(joystick.info())
                     + " has no entry to put back; nothing was sent to the joystick");
    }
    const HistoryEntry &newest = *entries.front().entry;
    context.err << "putting back "
                << (newest.before.isDefaults() ? "the joystick's own defaults, which it" : "what the joystick")
                << " held before \"" << newest.command << "\" at " << newest.time << '\n';
    if (newest.before.isDefaults())
        return restoreDefaults(context, joystick);
    const BlockReadResult current = joystick.readBlock();
    return writeSettings(context, joystick, current, *newest.before.bytes);
}
