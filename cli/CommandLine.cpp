#include "CommandLine.h"

#include "BuildInfo.h"
#include "CommandFailure.h"
#include "ParamValues.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

// Below the commands in --help. The names and ranges come from where the
// command line and the profile reader take them.
std::string footer()
{
    std::string parameters;
    for (int row = 0; row < kParamRows; ++row) {
        parameters += (row == 0 ? "" : ", ") + std::string(kParamNames[static_cast<std::size_t>(row)]);
        // Rows that share a range name it once, after the last of them.
        if (row + 1 == kParamRows || rangeText(row + 1) != rangeText(row))
            parameters += " (" + rangeText(row) + ")";
    }
    return "Axes: " + axisNameList() + ".\nParameters: " + parameters + R"(.

Exit status: 0 done; 1 no joystick, no access, a failed transfer, the
joystick went away or a file not written; 2 bad usage or bad input, with
nothing sent to the joystick; 3 the joystick did not keep what was written.

See qorvanectl(1) for the profile file and examples.)";
}

std::string commandNames()
{
    std::string names;
    for (const CommandSpec &command : commands())
        names += std::string(names.empty() ? "" : ", ") + command.name;
    return names;
}

// CLI11 says "The following arguments were not expected: frob" for an
// unknown command; the first word that is not an option is the one meant.
std::optional<std::string> unknownCommand(const std::vector<std::string> &arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &word = arguments[i];
        if (word == "--device") {
            ++i; // its value
            continue;
        }
        if (!word.empty() && word[0] == '-')
            continue;
        if (findCommand(word))
            return std::nullopt;
        return word;
    }
    return std::nullopt;
}

void addOption(CLI::App &command, const CommandOption &option, Invocation &invocation)
{
    switch (option.kind) {
    case CommandOption::Kind::Flag:
        command.add_flag(option.name, invocation.*option.flag, option.help);
        break;
    case CommandOption::Kind::File:
        command.add_option(option.name, invocation.file, option.help)->required()->type_name("");
        break;
    case CommandOption::Kind::Assignments:
        // The form of the words is their type name: CLI11 2.4 refuses a
        // positional name with '.' or '=' in it.
        command.add_option(option.name, invocation.assignments, option.help)
            ->required()
            ->type_name("AXIS.PARAM=VALUE");
        break;
    }
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err)
{
    Invocation invocation;
    CLI::App app("Reads and writes the axis settings of the joystick, and keeps them in profile files.",
                 "qorvanectl");
    app.set_version_flag("--version", std::string("qorvanectl ") + kQorvanectlVersion, "Print the version and exit");
    app.add_option("--device", invocation.devicePath,
                   "The joystick's hidraw node (see `qorvanectl list`); needed when several are connected")
        ->type_name("PATH");
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(footer());
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Positionals", "Arguments");

    for (const CommandSpec &spec : commands()) {
        CLI::App *command = app.add_subcommand(spec.name, spec.help);
        command->group("Commands");
        for (const CommandOption &option : spec.options)
            addOption(*command, option, invocation);
    }

    // CLI11 takes the words last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp &help) {
        return {std::nullopt, app.exit(help, out, err)};
    } catch (const CLI::CallForAllHelp &help) {
        return {std::nullopt, app.exit(help, out, err)};
    } catch (const CLI::CallForVersion &version) {
        return {std::nullopt, app.exit(version, out, err)};
    } catch (const CLI::ParseError &error) {
        if (const std::optional<std::string> word = unknownCommand(arguments))
            err << "qorvanectl: unknown command \"" << *word << "\" (commands: " << commandNames() << ")\n";
        else
            err << "qorvanectl: " << error.what() << '\n';
        err << "Run qorvanectl --help for the commands and their options.\n";
        return {std::nullopt, ExitBadInput};
    }

    for (const CommandSpec &spec : commands()) {
        if (app.got_subcommand(spec.name))
            invocation.command = &spec;
    }
    return {invocation, ExitDone};
}
