#include "CommandLine.h"

#include "BuildInfo.h"
#include "CommandFailure.h"
#include "HelpFormatter.h"
#include "ParamValues.h"
#include "PlainText.h"
#include "StickChoice.h"
#include "Translation.h"
#include "UsageErrors.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <ostream>
#include <string_view>

namespace {

constexpr char kDeviceOption[] = "--device";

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
    // TRANSLATORS: %1 lists the axes by the names they are typed with (x, y, twist, ...).
    return withArguments(translated("Axes: %1."), {axisNameList()})
           + "\n"
           // TRANSLATORS: %1 lists the parameters by the names they are typed with, each range after its
           // parameters: "dz-low, dz-high (0.0 to 25.0), resolution (8 to 12)". dz stands for dead zone.
           + withArguments(translated("Parameters: %1."), {parameters})
           + "\n\n"
           // TRANSLATORS: Lines of at most 75 columns.
           + translated("Exit status: 0 done; 1 no joystick, no access, a failed transfer, the\n"
                        "joystick went away or a file not written; 2 bad usage or bad input, with\n"
                        "nothing sent to the joystick; 3 the joystick did not keep what was written.")
           + "\n\n" + translated("See qorvanectl(1) for the profile file and examples.");
}

std::string commandNames()
{
    std::string names;
    for (const CommandDefinition &command : commands())
        names += std::string(names.empty() ? "" : ", ") + command.name;
    return names;
}

// Where the command stands among `arguments`: the first word that is
// neither an option nor the value of --device; arguments.size() when no
// word is.
std::size_t commandWordIndex(const std::vector<std::string> &arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &word = arguments[i];
        if (word == kDeviceOption)
            ++i; // its value
        else if (word.empty() || word[0] != '-')
            return i;
    }
    return arguments.size();
}

// CLI11 says "The following arguments were not expected: frob" for an
// unknown command; the first word that is not an option is the one meant.
std::optional<std::string> unknownCommand(const std::vector<std::string> &arguments)
{
    const std::size_t at = commandWordIndex(arguments);
    if (at == arguments.size() || findCommand(arguments[at]))
        return std::nullopt;
    return arguments[at];
}

std::string unknownCommandText(const std::string &word)
{
    // TRANSLATORS: %1 is the word typed where a command was expected; %2 lists the commands.
    return withArguments(translated("unknown command \"%1\" (commands: %2)"), {word, commandNames()});
}

// CLI11's own range check would name a bound of 1.8e308.
CLI::Validator wholeNumberAtLeastOne()
{
    return CLI::Validator(
        [](std::string &value) -> std::string {
            std::size_t number = 0;
            const char *end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, number);
            if (error != std::errc() || stop != end || number == 0) {
                // TRANSLATORS: Said of the number after --count; %1 is the number given.
                return withArguments(translated("must be a whole number of at least 1, not \"%1\""), {value});
            }
            return {};
        },
        "");
}

void addOption(CLI::App &command, const CommandOption &option, Invocation &invocation)
{
    const std::string help = translated(option.help);
    switch (option.kind) {
    case CommandOption::Kind::Flag:
        command.add_flag(option.name, invocation.*option.flag, help);
        break;
    case CommandOption::Kind::File:
        command.add_option(option.name, invocation.file, help)->required()->type_name("");
        break;
    case CommandOption::Kind::Assignments:
        // The form of the words is their type name: CLI11 2.4 refuses a
        // positional name with '.' or '=' in it.
        command.add_option(option.name, invocation.assignments, help)->required()->type_name("AXIS.PARAM=VALUE");
        break;
    case CommandOption::Kind::Count:
        command.add_option(option.name, invocation.count, help)->check(wholeNumberAtLeastOne())->type_name("N");
        break;
    }
}

// The whole command line, for reading it and for completing it. What the
// commands take over from the program (the help's layout and flag, the
// footer) is set before they are added.
void defineCommandLine(CLI::App &app, Invocation &invocation)
{
    app.description(translated("Reads and writes the axis settings of the joystick, and keeps them in profile files."));
    app.formatter(makeHelpFormatter());
    app.set_help_flag("-h,--help", translated("Print this help message and exit"));
    app.set_version_flag("--version", std::string("qorvanectl ") + kQorvanectlVersion,
                         translated("Print the version and exit"));
    app.add_option(kDeviceOption, invocation.device,
                   translated("The joystick's hidraw node, serial number or USB port (see `qorvanectl list`); "
                              "needed when several are connected"))
        ->type_name("DEVICE");
    app.add_flag("--no-history", invocation.noHistory,
                 translated("Write without keeping what the joystick held (as QORVANE_NO_HISTORY=1 does)"));
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(footer());

    for (const CommandDefinition &definition : commands()) {
        CLI::App *command = app.add_subcommand(definition.name, translated(definition.help));
        for (const CommandOption &option : definition.options)
            addOption(*command, option, invocation);
    }
}

// Adds the long names of `command`'s options ("--help", "--json") that
// `names` lacks.
void addLongOptionNames(const CLI::App &command, std::vector<std::string> &names)
{
    for (const CLI::Option *option : command.get_options()) {
        for (const std::string &name : option->get_lnames()) {
            if (std::find(names.begin(), names.end(), "--" + name) == names.end())
                names.push_back("--" + name);
        }
    }
}

// What `command` takes after its name, for the word at the cursor.
std::vector<std::string> argumentCandidates(const CommandDefinition &command, const std::string &current)
{
    std::vector<std::string> candidates;
    for (const CommandOption &option : command.options) {
        if (option.kind == CommandOption::Kind::File)
            return {kCompleteFiles};
        // The names only: there is nothing to offer for the value itself.
        if (option.kind == CommandOption::Kind::Assignments && current.find('=') == std::string::npos) {
            for (int slot = 0; slot < kAxisSlots; ++slot) {
                for (int row = 0; row < kParamRows; ++row)
                    candidates.push_back(valueName(slot, row) + "=");
            }
        }
    }
    return candidates;
}

// Candidates after --device: the joysticks there are, by node, serial and
// port. Files otherwise, as a node may be given that the listing does not show.
std::vector<std::string> deviceCandidates(const HidBackend &backend)
{
    std::vector<std::string> paths;
    try {
        for (const HidDeviceInfo &joystick : connectedJoysticks(backend)) {
            paths.push_back(joystick.path);
            for (const std::string *name : {&joystick.serialNumber, &joystick.usbPort}) {
                if (!name->empty())
                    paths.push_back(*name);
            }
        }
    } catch (const std::exception &) {
        // A system without a device manager: nothing to offer but files.
    }
    if (paths.empty())
        return {kCompleteFiles};
    return paths;
}

// Characters that no shell treats specially.
bool plainWord(const std::string &word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
               || std::string_view("-_.,/:=+@%").find(c) != std::string_view::npos;
    });
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err)
{
    Invocation invocation;
    CLI::App app("", "qorvanectl");
    defineCommandLine(app, invocation);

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
        const std::optional<std::string> word = unknownCommand(arguments);
        err << "qorvanectl: " << (word ? unknownCommandText(*word) : usageErrorText(error, app)) << '\n';
        err << translated("Run qorvanectl --help for the commands and their options.") << '\n';
        return {std::nullopt, ExitBadInput};
    }

    for (const CommandDefinition &command : commands()) {
        if (app.got_subcommand(command.name))
            invocation.command = &command;
    }
    return {invocation, ExitDone};
}

void printCompletions(const std::vector<std::string> &words, const HidBackend &backend, std::ostream &out)
{
    const std::string current = words.empty() ? std::string() : words.back();
    const std::vector<std::string> before(words.begin(), words.empty() ? words.end() : words.end() - 1);
    const std::size_t at = commandWordIndex(before);
    const CommandDefinition *command = at < before.size() ? findCommand(before[at]) : nullptr;
    if (at < before.size() && !command)
        return; // nothing follows a command that does not exist

    Invocation unused;
    CLI::App app("", "qorvanectl");
    defineCommandLine(app, unused);

    std::vector<std::string> candidates;
    if (!before.empty() && before.back() == kDeviceOption) {
        candidates = deviceCandidates(backend);
    } else if (!current.empty() && current[0] == '-') {
        addLongOptionNames(app, candidates);
        if (command)
            addLongOptionNames(*app.get_subcommand(command->name), candidates);
    } else if (command) {
        candidates = argumentCandidates(*command, current);
    } else {
        for (const CommandDefinition &known : commands())
            candidates.emplace_back(known.name);
    }

    if (candidates.size() == 1 && candidates.front() == kCompleteFiles) {
        out << kCompleteFiles << '\n';
        return;
    }
    for (const std::string &candidate : candidates) {
        if (candidate.starts_with(current))
            out << candidate << '\n';
    }
}

std::string commandLineText(const std::vector<std::string> &arguments)
{
    std::string text = "qorvanectl";
    for (const std::string &word : arguments) {
        text += ' ';
        if (plainWord(word)) {
            text += word;
            continue;
        }
        text += '\'';
        for (const char c : printable(word)) {
            if (c == '\'')
                text += "'\\''";
            else
                text += c;
        }
        text += '\'';
    }
    return text;
}
