#include "WriteAndReadBack.h"

#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "TextOutput.h"

#include <ostream>

namespace {

CommandFailure notKept(const std::vector<ValueChange> &differences)
{
    std::string message = "the joystick did not keep what was written; it reads back:";
    for (const ValueChange &difference : differences) {
        message += "\n  " + valueName(difference.slot, difference.row) + ": wrote "
                   + formatValueWithByte(difference.row, difference.before) + ", reads "
                   + formatValueWithByte(difference.row, difference.after);
    }
    return CommandFailure(ExitMismatch, message);
}

} // namespace

int writeSettings(CommandContext &context, JoystickSession &joystick, const BlockReadResult &current,
                  const ParamTable &table)
{
    const std::vector<ValueChange> changes = changesBetween(current.table, table);
    if (context.invocation.dryRun) {
        if (changes.empty())
            context.err << "nothing would change: the joystick holds these values already\n";
        else
            printChanges(context.out, changes);
        context.err << "dry run: nothing was written to the joystick\n";
        return ExitDone;
    }

    CommandHistory::Change change =
        context.history.change(joystick.info(), current.calibrated, current.table, StickBlock{table});
    joystick.writeBlock(table, change);
    const BlockReadResult after = joystick.readBlock();
    if (const std::vector<ValueChange> differences = changesBetween(table, after.table); !differences.empty())
        throw notKept(differences);

    if (!changes.empty())
        printChanges(context.out, changes);
    context.err << "wrote the settings to " << describeJoystick(joystick.info()) << " and read them back: "
                << (changes.empty() ? "no value changed" : std::to_string(changes.size()) + " changed") << '\n';
    return ExitDone;
}

BlockReadResult restoreDefaultsAndReadBack(CommandContext &context, JoystickSession &joystick,
                                           const BlockReadResult *current)
{
    if (!current) {
        joystick.restoreDefaults(nullptr);
    } else {
        CommandHistory::Change change =
            context.history.change(joystick.info(), current->calibrated, current->table, StickBlock::defaults());
        joystick.restoreDefaults(&change);
    }
    return joystick.readBlock();
}
