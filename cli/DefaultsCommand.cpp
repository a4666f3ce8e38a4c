#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "TextOutput.h"
#include "WriteAndReadBack.h"

#include <optional>

int runDefaults(CommandContext &context, JoystickSession &joystick)
{
    // The defaults overwrite the whole block, so it is read first for the
    // history; without one the command sends what the window's Default does.
    std::optional<BlockReadResult> current;
    if (context.history.kept())
        current = joystick.readBlock();
    const BlockReadResult restored = restoreDefaultsAndReadBack(context, joystick, current ? &*current : nullptr);
    printJoystickSettings(context.out, joystick.info(), restored.calibrated, restored.table);
    return ExitDone;
}
