#include "CommandFailure.h"
#include "CommandStick.h"
#include "Commands.h"
#include "TextOutput.h"

#include <algorithm>
#include <ostream>

namespace {

// Whether this appearance of the joystick is still on the bus. A joystick
// that restarts into its bootloader comes back, if at all, as a new device.
bool stillPresent(HidBackend &backend, const HidDeviceInfo &joystick)
{
    backend.processChanges();
    const std::vector<HidDeviceInfo> devices = backend.devices();
    return std::any_of(devices.begin(), devices.end(),
                       [&](const HidDeviceInfo &device) { return device.instanceKey == joystick.instanceKey; });
}

} // namespace

int runBootloader(CommandContext &context)
{
    if (!context.invocation.yes) {
        throw badInput("bootloader needs --yes; nothing was sent.\n"
                       "  It sends the prepare command and the two bootloader commands: the joystick restarts\n"
                       "  into its bootloader and is no joystick until its firmware is updated or it is\n"
                       "  power-cycled. Save its settings first: qorvanectl save backup.json");
    }
    JoystickSession &joystick = context.stick.session();
    const HidResult lost = joystick.bootloader([&] { return stillPresent(context.backend, joystick.info()); });
    if (!lost)
        context.err << "the joystick left the bus before its last transfer was through (" << lost.detail << ")\n";
    context.err << "sent the bootloader sequence to " << describeJoystick(joystick.info()) << '\n';
    return ExitDone;
}
