#include "Qorvanectl.h"

#include "CommandFailure.h"
#include "CommandHistory.h"
#include "CommandLine.h"
#include "CommandStick.h"
#include "Translation.h"

#include <exception>
#include <ostream>
#include <sstream>

namespace {

// "qorvanectl: " before each line of a message, except the indented lines
// that belong to the one above (a list, a command to run).
void printMessage(std::ostream &err, const std::string &message)
{
    std::istringstream lines(message);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] != ' ')
            err << "qorvanectl: ";
        err << line << '\n';
    }
}

// Runs the command with the joystick got ready as its row says. The
// joystick is let go as the command returns, before anything is said of
// how it ended.
int runCommand(const Invocation &invocation, HidBackend &backend, PauseFunction pause, StickTurn::Wait turnWait,
               const CommandHistory &history, std::ostream &out, std::ostream &err)
{
    const CommandDefinition &command = *invocation.command;
    CommandStick stick(command.stickNeed, invocation, backend, std::move(pause), std::move(turnWait), history);
    CommandContext context{invocation, backend, stick, history, out, err};
    if (command.stickWhen == StickWhen::BeforeRun)
        stick.getReady();
    return command.run(context);
}

} // namespace

int runQorvanectl(const std::vector<std::string> &arguments, HidBackend &backend, PauseFunction pause,
                  StickTurn::Wait turnWait, const HostEnvironment &host, std::ostream &out, std::ostream &err)
{
    if (!arguments.empty() && arguments.front() == kCompleteCommand) {
        printCompletions({arguments.begin() + 1, arguments.end()}, backend, out);
        return ExitDone;
    }
    const ParsedCommandLine parsed = parseCommandLine(arguments, out, err);
    if (!parsed.invocation)
        return parsed.exitCode;

    const CommandHistory history(host, parsed.invocation->noHistory, commandLineText(arguments));
    try {
        const int exitCode =
            runCommand(*parsed.invocation, backend, std::move(pause), std::move(turnWait), history, out, err);
        out.flush();
        return exitCode;
    } catch (const CommandFailure &failure) {
        out.flush();
        printMessage(err, failure.what());
        return failure.exitCode();
    } catch (const std::exception &error) {
        // TRANSLATORS: %1 is the program's own description of an error it did not foresee.
        printMessage(err, withArguments(translated("unexpected error: %1"), {error.what()}));
        return ExitFailed;
    }
}
