// load and set: one command fed from a profile file or from the command
// line. Both check all of their input before the joystick is even looked
// for, then write the block as the window's Write does, read it back and
// compare.
#include "CommandFailure.h"
#include "CommandStick.h"
#include "Commands.h"
#include "ProfileFormat.h"
#include "SmallFiles.h"
#include "Translation.h"
#include "ValueAssignments.h"
#include "WriteAndReadBack.h"

#include <ostream>

namespace {

ProfileValues readProfileFile(const std::string &path)
{
    FileProblem problem;
    const std::optional<std::string> text = readSmallFile(path, kLargestProfile, &problem);
    if (!text) {
        // TRANSLATORS: %1 is the profile file; %2 says what is wrong with it, in a sentence of its own that
        // calls the file "it" ("it does not exist").
        throw badInput(withArguments(translated("cannot read the profile %1: %2"), {path, problem.message}));
    }
    const ValueReading reading = readProfile(*text);
    if (!reading.values) {
        // TRANSLATORS: %1 is the profile file. What is wrong with it is listed after the colon, a line each.
        const std::string notAProfile = translated("%1 is not a profile this program can load; nothing was sent:");
        std::string message = withArguments(notAProfile, {path});
        for (const std::string &line : reading.problems)
            message += "\n  " + line;
        throw badInput(message);
    }
    return *reading.values;
}

ProfileValues readAssignmentWords(const std::vector<std::string> &words)
{
    const ValueReading reading = readAssignments(words);
    if (!reading.values) {
        std::string message;
        for (const std::string &line : reading.problems)
            message += (message.empty() ? "" : "\n") + line;
        throw badInput(message);
    }
    return *reading.values;
}

int apply(CommandContext &context, CommandStick &stick, const ProfileValues &wanted)
{
    JoystickSession &joystick = stick.session();
    const BlockReadResult current = joystick.readBlock();
    return writeSettings(context, joystick, current, withValues(current.table, wanted));
}

} // namespace

int runLoad(CommandContext &context, CommandStick &stick)
{
    return apply(context, stick, readProfileFile(context.invocation.file));
}

int runSet(CommandContext &context, CommandStick &stick)
{
    return apply(context, stick, readAssignmentWords(context.invocation.assignments));
}
