#include "Qorvanectl.h"

#include "CommandFailure.h"
#include "CommandHistory.h"
#include "CommandLine.h"
#include "CommandStick.h"
#include "StickChoice.h"
#include "Translation.h"

#include <exception>
#include <ostream>
#include <sstream>
#include <variant>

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

// One handler a kind of need, for std::visit.
template <typename... Handlers>
struct EachNeed : Handlers... {
    using Handlers::operator()...;
};

// Runs the command with what its row says it needs of the joysticks, got
// ready here: the one place where the commands meet the backend. The
// joystick is let go as the command returns, before anything is said of
// how it ended.
int runCommand(const Invocation &invocation, HidBackend &backend, PauseFunction pause, StickTurn::Wait turnWait,
               const CommandHistory &history, std::ostream &out, std::ostream &err)
{
    CommandContext context{invocation, history, out, err};
    const auto stickFor = [&](SessionKind kind) {
        return CommandStick(kind, invocation, backend, std::move(pause), std::move(turnWait), history);
    };
    return std::visit(EachNeed{
                          [&](const NeedsNothing &need) { return need.run(context); },
                          [&](const NeedsJoystickList &need) { return need.run(context, listedJoysticks(backend)); },
                          [&](const NeedsInputNodes &need) {
                              StickInput input = openStickInput(backend, invocation.device, err);
                              return need.run(context, input);
                          },
                          [&](const NeedsSession &need) {
                              CommandStick stick = stickFor(need.kind);
                              return need.run(context, stick.session());
                          },
                          [&](const NeedsSessionWhenAsked &need) {
                              CommandStick stick = stickFor(need.kind);
                              return need.run(context, stick);
                          },
                      },
                      invocation.command->need);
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
