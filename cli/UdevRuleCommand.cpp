/*
 * Writes the rule text to the command's output; needs no joystick.
 */
#include "BuildInfo.h"
#include "CommandFailure.h"
#include "Commands.h"

#include <ostream>

int runUdevRule(CommandContext &context)
{
    context.out << kUdevRuleText;
    return ExitDone;
}
