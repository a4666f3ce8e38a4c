#include "CommandFailure.h"
#include "CommandStick.h"
#include "Commands.h"
#include "TextOutput.h"
#include "Translation.h"

#include <algorithm>
#include <ostream>

namespace {

std::string whatItDoes()
{
    // TRANSLATORS: Said below "bootloader needs --yes", on lines of at most 85 columns. "qorvanectl save
    // backup.json" is a command to type, as it is.
    return translated("It sends the prepare command and the two bootloader commands: the joystick restarts\n"
                      "into its bootloader and is no joystick until its firmware is updated or it is\n"
                      "power-cycled. Save its settings first: qorvanectl save backup.json");
}

// `text` on lines of its own, each indented as belonging to the message
// above it.
std::string indentedBelow(const std::string &text)
{
    std::string lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines += "\n  " + text.substr(start, end - start);
        start = end + 1;
    }
    return lines;
}

} // namespace

int runBootloader(CommandContext &context, CommandStick &stick)
{
    if (!context.invocation.yes)
        throw badInput(translated("bootloader needs --yes; nothing was sent.") + indentedBelow(whatItDoes()));
    JoystickSession &joystick = stick.session();
    const HidResult lost = joystick.bootloader();
    if (!lost) {
        // TRANSLATORS: %1 is the system's own words for what became of the last transfer.
        context.err << withArguments(translated("the joystick left the bus before its last transfer was through (%1)"),
                                     {lost.detail})
                    << '\n';
    }
    // TRANSLATORS: %1 names the joystick, its IDs and its device node.
    context.err << withArguments(translated("sent the bootloader sequence to %1"), {describeJoystick(joystick.info())})
                << '\n';
    return ExitDone;
}
