#include "BlockTable.h"
#include "CommandFailure.h"
#include "Commands.h"
#include "JoystickSelection.h"
#include "JoystickSession.h"

int runDefaults(CommandContext &context)
{
    JoystickSession session(context.backend, selectJoystick(context.backend, context.invocation.devicePath),
                            context.pause);
    session.checkAccess();
    session.restoreDefaults();
    const BlockRead restored = session.readBlock();
    printBlockTable(context.out, session.info(), restored.calibrated, restored.table);
    return ExitDone;
}
