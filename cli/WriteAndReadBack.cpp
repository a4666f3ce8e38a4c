#include "WriteAndReadBack.h"

#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "TextOutput.h"
#include "Translation.h"

#include <ostream>

namespace {

CommandFailure notKept(const std::vector<ValueChange> &differences)
{
    std::string message = translated("the joystick did not keep what was written; it reads back:");
    // TRANSLATORS: %1 is the name of a value (x.dz-low), %2 what was written to it and %3 what the joystick
    // holds instead, each with its byte: "2.5 (byte 25)".
    const std::string wroteAndReads = translated("%1: wrote %2, reads %3");
    for (const ValueChange &difference : differences) {
        message += "\n  "
                   + withArguments(wroteAndReads, {valueName(difference.slot, difference.row),
                                                   formatValueWithByte(difference.row, difference.before),
                                                   formatValueWithByte(difference.row, difference.after)});
    }
    return CommandFailure(ExitMismatch, message);
}

// The line that says what was written to the joystick (%1) and how many
// of its values (%2) changed.
std::string readBackSentence(Written written, std::size_t changed)
{
    switch (written) {
    case Written::Settings:
        if (changed == 0) {
            // TRANSLATORS: %1 names the joystick, its IDs and its device node.
            return translated("wrote the settings to %1 and read them back: no value changed");
        }
        // TRANSLATORS: %1 names the joystick, its IDs and its device node; %2 is how many values changed.
        return translatedCount("wrote the settings to %1 and read them back: %2 changed",
                               "wrote the settings to %1 and read them back: %2 changed", changed);
    case Written::Defaults:
        if (changed == 0) {
            // TRANSLATORS: %1 names the joystick, its IDs and its device node.
            return translated("restored the defaults of %1 and read them back: no value changed");
        }
        // TRANSLATORS: %1 names the joystick, its IDs and its device node; %2 is how many values changed.
        return translatedCount("restored the defaults of %1 and read them back: %2 changed",
                               "restored the defaults of %1 and read them back: %2 changed", changed);
    }
    return {};
}

} // namespace

std::string dryRunDone()
{
    return translated("dry run: nothing was written to the joystick");
}

int writeSettings(CommandContext &context, JoystickSession &joystick, const BlockReadResult &current,
                  const ParamTable &table)
{
    const std::vector<ValueChange> changes = changesBetween(current.table, table);
    if (context.invocation.dryRun) {
        if (changes.empty())
            context.err << translated("nothing would change: the joystick holds these values already") << '\n';
        else
            printChanges(context.out, changes);
        context.err << dryRunDone() << '\n';
        return ExitDone;
    }

    CommandHistory::Change change =
        context.history.change(joystick.info(), current.calibrated, current.table, StickBlock{table});
    joystick.writeBlock(table, change);
    const BlockReadResult after = joystick.readBlock();
    if (const std::vector<ValueChange> differences = changesBetween(table, after.table); !differences.empty())
        throw notKept(differences);

    reportReadBack(context, joystick.info(), Written::Settings, changes);
    return ExitDone;
}

void reportReadBack(CommandContext &context, const HidDeviceInfo &joystick, Written written,
                    const std::vector<ValueChange> &changes)
{
    if (!changes.empty())
        printChanges(context.out, changes);
    context.err << withArguments(readBackSentence(written, changes.size()),
                                 {describeJoystick(joystick), std::to_string(changes.size())})
                << '\n';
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
