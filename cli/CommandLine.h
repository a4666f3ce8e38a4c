#pragma once

#include "Commands.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct ParsedCommandLine {
    // Empty when there is nothing to run: help or the version was printed,
    // or the command line was wrong and said so; exitCode tells which.
    std::optional<Invocation> invocation;
    int exitCode = 0;
};

// `arguments` are those after the program's name. Help and the version go
// to `out`, usage errors to `err`.
ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);
