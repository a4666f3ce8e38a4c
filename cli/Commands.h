#pragma once

// The commands of qorvanectl and the one table of them: a new command is a
// file that defines its run function, a declaration below and a row in the
// table (Commands.cpp). The command line, the help and the shell completion
// are all read from the table, and so is what each command needs of the
// joystick, which the dispatcher gets ready for it (CommandStick.h).

#include "HidBackend.h"

class CommandHistory;
class CommandStick;

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandDefinition;

// What the user asked for.
struct Invocation {
    const CommandDefinition *command = nullptr;
    std::string device;                   // --device: node, serial or port; empty: the only joystick
    bool noHistory = false;               // --no-history
    bool json = false;                    // list, show, history, watch
    std::size_t count = 0;                // watch --count: the reports to show, 0 for no end
    std::string file;                     // save, load
    bool dryRun = false;                  // load, set, undo
    bool yes = false;                     // bootloader
    std::vector<std::string> assignments; // set
};

struct CommandContext {
    const Invocation &invocation;
    HidBackend &backend;
    CommandStick &stick; // the joystick, as the command's row says
    const CommandHistory &history;
    std::ostream &out; // data
    std::ostream &err; // messages
};

// An option or an argument of one command.
struct CommandOption {
    enum class Kind {
        Flag,        // `name` alone; sets `flag`
        File,        // one file name, required; goes to Invocation::file
        Assignments, // AXIS.PARAM=VALUE words, at least one; go to Invocation::assignments
        Count,       // `name` with a whole number of at least 1; goes to Invocation::count
    };
    Kind kind = Kind::Flag;
    const char *name = ""; // "--dry-run", or how the help shows the argument ("FILE")
    const char *help = ""; // English, marked translatedLater(): looked up where the help shows it
    bool Invocation::*flag = nullptr;
};

// What a command needs of the joystick.
enum class StickNeed {
    None,             // no joystick at all
    Chosen,           // the joystick the command line names, unopened
    Session,          // a session on it (JoystickSession), its access checked
    WriteSession,     // a Session for a write the history keeps: unless it is a dry run, the history's
                      // folder is made before the joystick is opened, so that a history that cannot
                      // be kept stops the command before the first frame
    HeldWriteSession, // a WriteSession whose turn on the joystick is taken before the command runs
};

// When the dispatcher gets the joystick ready.
enum class StickWhen {
    BeforeRun,   // before the command runs
    CommandAsks, // when the command first asks for it, after checking its own input: input that
                 // is wrong is said without looking for a joystick
};

struct CommandDefinition {
    const char *name;
    const char *help; // as CommandOption::help
    std::vector<CommandOption> options;
    StickNeed stickNeed;
    StickWhen stickWhen;
    // Returns the exit code of a command that did its job (0) and throws a
    // CommandFailure for anything else.
    int (*run)(CommandContext &context);
};

// In the order the help lists them.
std::span<const CommandDefinition> commands();
const CommandDefinition *findCommand(std::string_view name);

int runList(CommandContext &context);
int runShow(CommandContext &context);
int runSave(CommandContext &context);
int runLoad(CommandContext &context);
int runSet(CommandContext &context);
int runDefaults(CommandContext &context);
int runHistory(CommandContext &context);
int runUndo(CommandContext &context);
int runBootloader(CommandContext &context);
int runUdevRule(CommandContext &context);
int runWatch(CommandContext &context);
