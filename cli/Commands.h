#pragma once

// The commands of qorvanectl. Each returns the exit code of a command that
// did its job (0) and throws a CommandFailure for anything else.

#include "CommandLine.h"
#include "HidBackend.h"
#include "Pause.h"

#include <iosfwd>

struct CommandContext {
    const Invocation &invocation;
    HidBackend &backend;
    PauseFunction pause;
    std::ostream &out; // data
    std::ostream &err; // messages
};

int runList(CommandContext &context);
int runShow(CommandContext &context);
int runSave(CommandContext &context);
// load and set: the values come from a file or from the command line.
int runApply(CommandContext &context);
int runDefaults(CommandContext &context);
int runBootloader(CommandContext &context);
int runUdevRule(CommandContext &context);
