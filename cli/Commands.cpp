#include "Commands.h"

#include <algorithm>

namespace {

using Kind = CommandOption::Kind;

const CommandOption kDryRun{Kind::Flag, "--dry-run", "Print what would change and write nothing", &Invocation::dryRun};

} // namespace

std::span<const CommandDefinition> commands()
{
    static const CommandDefinition table[] = {
        {"list",
         "List the joysticks: path, vendor:product, serial, port, name, access",
         {{Kind::Flag, "--json", "Print JSON", &Invocation::json}},
         StickNeed::None,
         StickWhen::BeforeRun,
         runList},
        {"show",
         "Print the joystick's axis settings and calibration flag",
         {{Kind::Flag, "--json", "Print the profile document instead of a table", &Invocation::json}},
         StickNeed::Session,
         StickWhen::BeforeRun,
         runShow},
        {"save",
         "Save the joystick's axis settings to a profile file",
         {{Kind::File, "FILE", "The profile file to write (replaced whole)"}},
         StickNeed::Session,
         StickWhen::BeforeRun,
         runSave},
        {"load",
         "Write the settings of a profile file to the joystick",
         {{Kind::File, "FILE", "The profile file to read"}, kDryRun},
         StickNeed::WriteSession,
         StickWhen::CommandAsks,
         runLoad},
        {"set",
         "Write values to the joystick, e.g. set x.dz-low=2.5 rudder.resolution=10",
         {{Kind::Assignments, "VALUES", "The values to write, each AXIS.PARAM=VALUE"}, kDryRun},
         StickNeed::WriteSession,
         StickWhen::CommandAsks,
         runSet},
        {"defaults",
         "Restore the joystick's own defaults and print them",
         {},
         StickNeed::WriteSession,
         StickWhen::BeforeRun,
         runDefaults},
        {"history",
         "List what the joystick held before each write, newest first",
         {{Kind::Flag, "--json", "Print JSON", &Invocation::json}},
         StickNeed::Session,
         StickWhen::BeforeRun,
         runHistory},
        {"undo",
         "Put back what the joystick held before the last write",
         {kDryRun},
         StickNeed::HeldWriteSession,
         StickWhen::BeforeRun,
         runUndo},
        {"bootloader",
         "Restart the joystick into its bootloader",
         {{Kind::Flag, "--yes", "Really do it", &Invocation::yes}},
         StickNeed::Session,
         StickWhen::CommandAsks,
         runBootloader},
        {"watch",
         "Show the joystick's axes and buttons live, as it reports them (q or Ctrl+C stops)",
         {{Kind::Flag, "--json", "Print each report as a line of JSON (so does a watch whose output is no terminal)",
           &Invocation::json},
          {Kind::Count, "--count", "Stop after N reports"}},
         StickNeed::Chosen,
         StickWhen::BeforeRun,
         runWatch},
        {"udev-rule",
         "Print the udev rule that gives the seat's user access",
         {},
         StickNeed::None,
         StickWhen::BeforeRun,
         runUdevRule},
    };
    return table;
}

const CommandDefinition *findCommand(std::string_view name)
{
    const std::span<const CommandDefinition> all = commands();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const CommandDefinition &command) { return command.name == name; });
    return found == all.end() ? nullptr : &*found;
}
