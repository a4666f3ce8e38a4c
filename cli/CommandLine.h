#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

enum class Command { List, Show, Save, Load, Set, Defaults, Bootloader, UdevRule };

// What the user asked for.
struct Invocation {
    Command command = Command::List;
    std::string devicePath;               // --device; empty: the only joystick there is
    bool json = false;                    // list, show
    std::string file;                     // save, load
    bool dryRun = false;                  // load, set
    bool yes = false;                     // bootloader
    std::vector<std::string> assignments; // set
};

struct ParsedCommandLine {
    // Empty when there is nothing to run: help or the version was printed,
    // or the command line was wrong and said so; exitCode tells which.
    std::optional<Invocation> invocation;
    int exitCode = 0;
};

// `arguments` are those after the program's name. Help and the version go
// to `out`, usage errors to `err`.
ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);
