#include "CommandFailure.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "TextOutput.h"

int runDefaults(CommandContext &context)
{
    JoystickSession joystick = openJoystick(context);
    joystick.restoreDefaults();
    const BlockRead restored = joystick.readBlock();
    printJoystickSettings(context.out, joystick.info(), restored.calibrated, restored.table);
    return ExitDone;
}
