#include "CommandFailure.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "ProfileFormat.h"
#include "TextOutput.h"

#include <ostream>

int runShow(CommandContext &context, JoystickSession &joystick)
{
    const BlockReadResult read = joystick.readBlock();
    if (context.invocation.json)
        context.out << profileDocument(joystick.info(), read.calibrated, read.table);
    else
        printJoystickSettings(context.out, joystick.info(), read.calibrated, read.table);
    return ExitDone;
}
