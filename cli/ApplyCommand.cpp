// load and set: one command fed from a profile file or from the command
// line. Both check all of their input before the joystick is even looked
// for, then write the block as the window's Write does, read it back and
// compare.
#include "CommandFailure.h"
#include "Commands.h"
#include "Files.h"
#include "JoystickSession.h"
#include "TextOutput.h"
#include "ValueInput.h"

#include <ostream>

namespace {

// A profile is about a kilobyte; anything far larger is the wrong file.
constexpr std::size_t kLargestProfile = 1 << 20;

ProfileValues readProfileFile(const std::string &path)
{
    std::string problem;
    const std::optional<std::string> text = readSmallFile(path, kLargestProfile, &problem);
    if (!text)
        throw badInput("cannot read the profile " + path + ": it " + problem);
    const ValueReading reading = readProfile(*text);
    if (!reading.values) {
        std::string message = path + " is not a profile this program can load; nothing was sent:";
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

std::string shownWithByte(int row, std::uint8_t byte)
{
    return formatValue(row, shownValue(row, byte)) + " (byte " + std::to_string(byte) + ")";
}

CommandFailure notKept(const std::vector<ValueChange> &differences)
{
    std::string message = "the joystick did not keep what was written; it reads back:";
    for (const ValueChange &difference : differences) {
        message += "\n  " + valueName(difference.slot, difference.row) + ": wrote "
            + shownWithByte(difference.row, difference.before) + ", reads " + shownWithByte(difference.row, difference.after);
    }
    return CommandFailure(ExitMismatch, message);
}

int apply(CommandContext &context, const ProfileValues &wanted)
{
    JoystickSession joystick = openJoystick(context);
    const BlockRead current = joystick.readBlock();
    const ParamTable table = withValues(current.table, wanted);
    const std::vector<ValueChange> changes = changesBetween(current.table, table);

    if (context.invocation.dryRun) {
        if (changes.empty())
            context.err << "nothing would change: the joystick holds these values already\n";
        else
            printChanges(context.out, changes);
        context.err << "dry run: nothing was written to the joystick\n";
        return ExitDone;
    }

    joystick.writeBlock(table);
    const BlockRead after = joystick.readBlock();
    if (const std::vector<ValueChange> differences = changesBetween(table, after.table); !differences.empty())
        throw notKept(differences);

    if (!changes.empty())
        printChanges(context.out, changes);
    context.err << "wrote the settings to " << describeJoystick(joystick.info()) << " and read them back: "
                << (changes.empty() ? "no value changed" : std::to_string(changes.size()) + " changed") << '\n';
    return ExitDone;
}

} // namespace

int runLoad(CommandContext &context)
{
    return apply(context, readProfileFile(context.invocation.file));
}

int runSet(CommandContext &context)
{
    return apply(context, readAssignmentWords(context.invocation.assignments));
}
