// undo: puts back what the joystick held before the last write, from the
// newest entry of its history. Like every write it keeps what it
// overwrites first, so that a second undo returns to where the first began.
#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "TextOutput.h"
#include "Translation.h"
#include "WriteAndReadBack.h"

#include <ostream>

namespace {

// The joystick held its own defaults, whose bytes nobody read (the window's
// Default sends no read): the restore-defaults command brings them back.
int restoreDefaults(CommandContext &context, JoystickSession &joystick, const BlockReadResult &current)
{
    if (context.invocation.dryRun) {
        context.err << translated("undo would restore the joystick's own defaults, which are known only once restored")
                    << '\n'
                    << dryRunDone() << '\n';
        return ExitDone;
    }
    const BlockReadResult restored = restoreDefaultsAndReadBack(context, joystick, &current);
    reportReadBack(context, joystick.info(), Written::Defaults, changesBetween(current.table, restored.table));
    return ExitDone;
}

} // namespace

int runUndo(CommandContext &context, JoystickSession &joystick)
{
    // The joystick is held (SessionKind::HeldWrite) from before the history
    // is looked at until the write made from it has been read back, so that
    // no other Qorvane program writes in between. The read settles an entry
    // whose write the joystick left during, which may leave none.
    const std::string joystickText = describeJoystick(joystick.info());
    if (context.history.isEmpty(joystick.info())) {
        // TRANSLATORS: %1 names the joystick, its IDs and its device node.
        throw failed(withArguments(translated("the history of %1 has no entry to put back; nothing was sent to the "
                                              "joystick"),
                                   {joystickText}));
    }
    const BlockReadResult current = joystick.readBlock();
    const std::vector<StoredEntry> entries = context.history.readableEntries(joystick.info(), context.err);
    if (entries.empty()) {
        // TRANSLATORS: %1 names the joystick, its IDs and its device node. Its settings were read, but nothing
        // was written to it.
        throw failed(withArguments(translated("the history of %1 has no entry to put back; nothing was written to "
                                              "the joystick"),
                                   {joystickText}));
    }
    const HistoryEntry &newest = *entries.front().entry;
    if (newest.before == StickBlock{current.table}) {
        // Putting it back would change nothing, and leave the change the
        // user meant to take back on the joystick.
        // TRANSLATORS: %1 is the command line of a write kept in the history, %2 when it was made.
        throw failed(withArguments(translated("the joystick already holds what it held before \"%1\" at %2, so that "
                                              "entry has nothing to put back; nothing was written to the joystick"),
                                   {newest.command, newest.time}));
    }
    if (newest.before.isDefaults()) {
        // TRANSLATORS: %1 is the command line of a write kept in the history, %2 when it was made.
        context.err << withArguments(translated("putting back the joystick's own defaults, which it held before "
                                                "\"%1\" at %2"),
                                     {newest.command, newest.time});
    } else {
        // TRANSLATORS: %1 is the command line of a write kept in the history, %2 when it was made.
        context.err << withArguments(translated("putting back what the joystick held before \"%1\" at %2"),
                                     {newest.command, newest.time});
    }
    context.err << '\n';
    if (newest.before.isDefaults())
        return restoreDefaults(context, joystick, current);
    return writeSettings(context, joystick, current, *newest.before.bytes);
}
