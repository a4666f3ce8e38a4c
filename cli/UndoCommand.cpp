// undo: puts back what the joystick held before the last write, from the
// newest entry of its history. Like every write it keeps what it
// overwrites first, so that a second undo returns to where the first began.
#include "CommandFailure.h"
#include "Commands.h"
#include "History.h"
#include "JoystickSession.h"
#include "TextOutput.h"

#include <ostream>

int runUndo(CommandContext &context)
{
    JoystickSession joystick = openJoystickToWrite(context);
    const std::vector<StoredEntry> entries = context.history.readableEntries(joystick.info(), context.err);
    if (entries.empty()) {
        throw failed("the history of " + describeJoystick(joystick.info())
                     + " has no entry to put back; nothing was sent to the joystick");
    }
    const HistoryEntry &newest = *entries.front().entry;
    context.err << "putting back what the joystick held before \"" << newest.commandLine << "\" at " << newest.time
                << '\n';
    const BlockReadResult current = joystick.readBlock();
    return writeSettings(context, joystick, current, newest.table);
}
