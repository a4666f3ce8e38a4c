#include "CommandFailure.h"
#include "Commands.h"
#include "JoystickSelection.h"
#include "JoystickSession.h"

#include <ostream>

int runBootloader(CommandContext &context)
{
    if (!context.invocation.yes) {
        throw badInput("bootloader restarts the joystick into its bootloader (the prepare command, then the two\n"
                       "bootloader commands). It then stops being a joystick and leaves the bus until its\n"
                       "firmware is updated or it is power-cycled. Nothing was sent.\n"
                       "Save its settings first (qorvanectl save backup.json), then run: qorvanectl bootloader --yes");
    }
    JoystickSession session(context.backend, selectJoystick(context.backend, context.invocation.devicePath),
                            context.pause);
    session.checkAccess();
    session.bootloader();
    context.err << "sent the bootloader sequence to " << describeJoystick(session.info()) << '\n';
    return ExitDone;
}
