#include "Commands.h"

#include "Translation.h"

#include <algorithm>

namespace {

using Kind = CommandOption::Kind;

const CommandOption kDryRun{Kind::Flag, "--dry-run", translatable("Print what would change and write nothing"),
                            &Invocation::dryRun};

} // namespace

std::span<const CommandDefinition> commands()
{
    static const CommandDefinition table[] = {
        {"list",
         // TRANSLATORS: After the colon, the headings of the columns that list prints.
         translatable("List the joysticks: path, vendor:product, serial, port, name, access"),
         {{Kind::Flag, "--json", translatable("Print JSON"), &Invocation::json}},
         StickNeed::None,
         StickWhen::BeforeRun,
         runList},
        {"show",
         translatable("Print the joystick's axis settings and calibration flag"),
         {{Kind::Flag, "--json", translatable("Print the profile document instead of a table"), &Invocation::json}},
         StickNeed::Session,
         StickWhen::BeforeRun,
         runShow},
        {"save",
         translatable("Save the joystick's axis settings to a profile file"),
         {{Kind::File, "FILE", translatable("The profile file to write (replaced whole)")}},
         StickNeed::Session,
         StickWhen::BeforeRun,
         runSave},
        {"load",
         translatable("Write the settings of a profile file to the joystick"),
         {{Kind::File, "FILE", translatable("The profile file to read")}, kDryRun},
         StickNeed::WriteSession,
         StickWhen::CommandAsks,
         runLoad},
        {"set",
         // TRANSLATORS: "set x.dz-low=2.5 rudder.resolution=10" is a command to type, as it is.
         translatable("Write values to the joystick, e.g. set x.dz-low=2.5 rudder.resolution=10"),
         // TRANSLATORS: AXIS.PARAM=VALUE is the form of a word to type, as the help shows it.
         {{Kind::Assignments, "VALUES", translatable("The values to write, each AXIS.PARAM=VALUE")}, kDryRun},
         StickNeed::WriteSession,
         StickWhen::CommandAsks,
         runSet},
        {"defaults",
         translatable("Restore the joystick's own defaults and print them"),
         {},
         StickNeed::WriteSession,
         StickWhen::BeforeRun,
         runDefaults},
        {"history",
         translatable("List what the joystick held before each write, newest first"),
         {{Kind::Flag, "--json", translatable("Print JSON"), &Invocation::json}},
         StickNeed::Session,
         StickWhen::BeforeRun,
         runHistory},
        {"undo",
         translatable("Put back what the joystick held before the last write"),
         {kDryRun},
         StickNeed::HeldWriteSession,
         StickWhen::BeforeRun,
         runUndo},
        {"bootloader",
         translatable("Restart the joystick into its bootloader"),
         {{Kind::Flag, "--yes", translatable("Really do it"), &Invocation::yes}},
         StickNeed::Session,
         StickWhen::CommandAsks,
         runBootloader},
        {"watch",
         // TRANSLATORS: q and Ctrl+C are the keys that end the live view.
         translatable("Show the joystick's axes and buttons live, as it reports them (q or Ctrl+C stops)"),
         {{Kind::Flag, "--json",
           translatable("Print each report as a line of JSON (so does a watch whose output is no terminal)"),
           &Invocation::json},
          // TRANSLATORS: N is the number given after --count, as the help shows it.
          {Kind::Count, "--count", translatable("Stop after N reports")}},
         StickNeed::Chosen,
         StickWhen::BeforeRun,
         runWatch},
        {"udev-rule",
         translatable("Print the udev rule that gives the seat's user access"),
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
