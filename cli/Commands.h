#pragma once

// The commands of qorvanectl and the one table of them: a new command is a
// file that defines its run function, a declaration below and a row in the
// table (Commands.cpp). The command line, the help and the shell completion
// are all read from the table, and so is what each command needs of the
// joysticks, which the dispatcher gets ready and hands to it (StickNeed).

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CommandHistory;
class CommandStick;
class JoystickSession;
struct CommandDefinition;
struct ListedJoystick;
struct StickInput;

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

// What every command is given. Of the joysticks it gets only what its row
// names, beside this.
struct CommandContext {
    const Invocation &invocation;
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

// How a session on the chosen joystick (JoystickSession) is got ready.
enum class SessionKind {
    Plain,     // its access checked
    Write,     // for a write the history keeps: unless it is a dry run, the history's folder is made
               // before the joystick is opened, so that a history that cannot be kept stops the
               // command before the first frame
    HeldWrite, // a Write whose turn on the joystick is taken before the command runs
};

// What a command needs of the joysticks: one of the kinds below, each
// holding the run function that is handed what it names. The dispatcher
// gets that ready, as far as the kind goes and no further, and a command
// has no other way to the joysticks: one that needs none is given none. A
// run function returns the exit code of a command that did its job (0) and
// throws a CommandFailure for anything else.
struct NeedsNothing {
    int (*run)(CommandContext &context);
};
// The joysticks connected now, none chosen or opened.
struct NeedsJoystickList {
    int (*run)(CommandContext &context, const std::vector<ListedJoystick> &joysticks);
};
// The input nodes of the joystick the command line names, open for
// reading; nothing is sent to it and no turn on it is taken.
struct NeedsInputNodes {
    int (*run)(CommandContext &context, StickInput &input);
};
// A session on the joystick the command line names, before the command runs.
struct NeedsSession {
    SessionKind kind;
    int (*run)(CommandContext &context, JoystickSession &joystick);
};
// A session got ready when the command first asks for it, after checking
// its own input: input that is wrong is said without looking for a joystick.
struct NeedsSessionWhenAsked {
    SessionKind kind;
    int (*run)(CommandContext &context, CommandStick &stick);
};
using StickNeed = std::variant<NeedsNothing, NeedsJoystickList, NeedsInputNodes, NeedsSession, NeedsSessionWhenAsked>;

struct CommandDefinition {
    const char *name;
    const char *help; // as CommandOption::help
    std::vector<CommandOption> options;
    StickNeed need;
};

// In the order the help lists them.
std::span<const CommandDefinition> commands();
const CommandDefinition *findCommand(std::string_view name);

int runList(CommandContext &context, const std::vector<ListedJoystick> &joysticks);
int runShow(CommandContext &context, JoystickSession &joystick);
int runSave(CommandContext &context, JoystickSession &joystick);
int runLoad(CommandContext &context, CommandStick &stick);
int runSet(CommandContext &context, CommandStick &stick);
int runDefaults(CommandContext &context, JoystickSession &joystick);
int runHistory(CommandContext &context, JoystickSession &joystick);
int runUndo(CommandContext &context, JoystickSession &joystick);
int runBootloader(CommandContext &context, CommandStick &stick);
int runUdevRule(CommandContext &context);
int runWatch(CommandContext &context, StickInput &input);
