#include "Assignments.h"
#include "BlockChanges.h"
#include "CommandFailure.h"
#include "Commands.h"
#include "JoystickSelection.h"
#include "JoystickSession.h"
#include "ParamNames.h"
#include "ProfileReader.h"
#include "ShownValues.h"
#include "SmallFile.h"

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
    const ProfileReading reading = readProfile(*text);
    if (!reading.values) {
        std::string message = path + " is not a profile this program can load; nothing was sent:";
        for (const std::string &line : reading.problems)
            message += "\n  " + line;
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

} // namespace

int runApply(CommandContext &context)
{
    const Invocation &invocation = context.invocation;
    // All of the input is checked before the joystick is even looked for.
    const ProfileValues wanted = invocation.command == Command::Load ? readProfileFile(invocation.file)
                                                                      : readAssignments(invocation.assignments);

    JoystickSession session(context.backend, selectJoystick(context.backend, invocation.devicePath), context.pause);
    session.checkAccess();
    const BlockRead current = session.readBlock();
    const ParamTable table = applyValues(current.table, wanted);
    const std::vector<ValueChange> changes = changesBetween(current.table, table);

    if (invocation.dryRun) {
        if (changes.empty())
            context.err << "nothing would change: the joystick holds these values already\n";
        else
            printChanges(context.out, changes);
        context.err << "dry run: nothing was written to the joystick\n";
        return ExitDone;
    }

    session.writeBlock(table);
    const BlockRead after = session.readBlock();
    if (const std::vector<ValueChange> differences = changesBetween(table, after.table); !differences.empty())
        throw notKept(differences);

    if (!changes.empty())
        printChanges(context.out, changes);
    context.err << "wrote the settings to " << describeJoystick(session.info()) << " and read them back: "
                << (changes.empty() ? "no value changed" : std::to_string(changes.size()) + " changed") << '\n';
    return ExitDone;
}
