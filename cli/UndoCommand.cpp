// undo: puts back what the joystick held before the last write, from the
// newest entry of its history. Like every write it keeps what it
// overwrites first, so that a second undo returns to where the first began.
#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "TextOutput.h"
#include "Translation.h"
#include "Undo.h"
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
    const UndoChoice choice =
        chooseUndo(context.history.readableEntries(joystick.info(), context.err), current.table, joystickText);
    if (!choice.entry)
        throw failed(choice.refusal);
    const HistoryEntry &newest = *choice.entry;
    context.err << undoAnnouncement(newest);
    context.err << '\n';
    if (newest.before.isDefaults())
        return restoreDefaults(context, joystick, current);
    return writeSettings(context, joystick, current, *newest.before.bytes);
}
