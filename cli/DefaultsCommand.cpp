#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "TextOutput.h"

int runDefaults(CommandContext &context)
{
    JoystickSession joystick = openJoystickToWrite(context);
    // The defaults overwrite the whole block, so it is read first for the
    // history; without one the command sends what the window's Default does.
    if (context.history.kept()) {
        const BlockReadResult current = joystick.readBlock();
        context.history.keepBeforeWriting(joystick.info(), current.calibrated, current.table, StickBlock::defaults());
    }
    joystick.restoreDefaults();
    const BlockReadResult restored = joystick.readBlock();
    printJoystickSettings(context.out, joystick.info(), restored.calibrated, restored.table);
    return ExitDone;
}
