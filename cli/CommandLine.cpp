#include "CommandLine.h"

#include "BuildInfo.h"
#include "CommandFailure.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

namespace {

constexpr char kFooter[] = R"(Axes: x, y, twist, slot3, throttle, rudder, left-brake, right-brake.
Parameters: dz-low, dz-high (0.0 to 25.0), resolution (8 to 12).

Exit status: 0 done; 1 no joystick, no access, a failed transfer, the
joystick went away or a file not written; 2 bad usage or bad input, with
nothing sent to the joystick; 3 the joystick did not keep what was written.

See qorvanectl(1) for the profile file and examples.)";

struct CommandEntry {
    const char *name;
    Command command;
};
constexpr CommandEntry kCommands[] = {
    {"list", Command::List},         {"show", Command::Show},
    {"save", Command::Save},         {"load", Command::Load},
    {"set", Command::Set},           {"defaults", Command::Defaults},
    {"bootloader", Command::Bootloader}, {"udev-rule", Command::UdevRule},
};

std::string commandNames()
{
    std::string names;
    for (const CommandEntry &entry : kCommands)
        names += std::string(names.empty() ? "" : ", ") + entry.name;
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
        const bool known = std::any_of(std::begin(kCommands), std::end(kCommands),
                                       [&](const CommandEntry &entry) { return word == entry.name; });
        if (known)
            return std::nullopt;
        return word;
    }
    return std::nullopt;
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
    app.footer(kFooter);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Positionals", "Arguments");

    CLI::App *list = app.add_subcommand("list", "List the joysticks: path, vendor:product, name, access");
    list->add_flag("--json", invocation.json, "Print JSON");
    CLI::App *show = app.add_subcommand("show", "Print the joystick's axis settings and calibration flag");
    show->add_flag("--json", invocation.json, "Print the profile document instead of a table");
    CLI::App *save = app.add_subcommand("save", "Save the joystick's axis settings to a profile file");
    save->add_option("FILE", invocation.file, "The profile file to write (replaced whole)")->required()->type_name("");
    CLI::App *load = app.add_subcommand("load", "Write the settings of a profile file to the joystick");
    load->add_option("FILE", invocation.file, "The profile file to read")->required()->type_name("");
    load->add_flag("--dry-run", invocation.dryRun, "Print what would change and write nothing");
    CLI::App *set = app.add_subcommand("set", "Write values to the joystick, e.g. set x.dz-low=2.5 rudder.resolution=10");
    // A plain name: CLI11 2.4 throws at definition time on a positional
    // name with '.' or '=' in it. The form the words take is its type name.
    set->add_option("VALUES", invocation.assignments, "The values to write, each AXIS.PARAM=VALUE")
        ->required()
        ->type_name("AXIS.PARAM=VALUE");
    set->add_flag("--dry-run", invocation.dryRun, "Print what would change and write nothing");
    CLI::App *defaults = app.add_subcommand("defaults", "Restore the joystick's own defaults and print them");
    CLI::App *bootloader = app.add_subcommand("bootloader", "Restart the joystick into its bootloader");
    bootloader->add_flag("--yes", invocation.yes, "Really do it");
    CLI::App *udevRule = app.add_subcommand("udev-rule", "Print the udev rule that gives the seat's user access");
    for (CLI::App *command : {list, show, save, load, set, defaults, bootloader, udevRule})
        command->group("Commands");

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

    for (const CommandEntry &entry : kCommands) {
        if (app.got_subcommand(entry.name))
            invocation.command = entry.command;
    }
    return {invocation, ExitDone};
}
