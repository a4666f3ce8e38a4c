#include "Commands.h"

#include "Translation.h"

#include <algorithm>

namespace {

using Kind = CommandOption::Kind;

const CommandOption kDryRun{Kind::Flag, "--dry-run", translatedLater("Print what would change and write nothing"),
                            &Invocation::dryRun};

} // namespace

std::span<const CommandDefinition> commands()
{
    static const CommandDefinition table[] = {
        {"list",
         // TRANSLATORS: After the colon, the headings of the columns that list prints.
         translatedLater("List the joysticks: path, vendor:product, serial, port, name, access"),
         {{Kind::Flag, "--json", translatedLater("Print JSON"), &Invocation::json}},
         NeedsJoystickList{runList}},
        {"show",
         translatedLater("Print the joystick's axis settings and calibration flag"),
         {{Kind::Flag, "--json", translatedLater("Print the profile document instead of a table"), &Invocation::json}},
         NeedsSession{SessionKind::Plain, runShow}},
        {"save",
         translatedLater("Save the joystick's axis settings to a profile file"),
         {{Kind::File, "FILE", translatedLater("The profile file to write (replaced whole)")}},
         NeedsSession{SessionKind::Plain, runSave}},
        {"load",
         translatedLater("Write the settings of a profile file to the joystick"),
         {{Kind::File, "FILE", translatedLater("The profile file to read")}, kDryRun},
         NeedsSessionWhenAsked{SessionKind::Write, runLoad}},
        {"set",
         // TRANSLATORS: "set x.dz-low=2.5 rudder.resolution=10" is a command to type, as it is.
         translatedLater("Write values to the joystick, e.g. set x.dz-low=2.5 rudder.resolution=10"),
         // TRANSLATORS: AXIS.PARAM=VALUE is the form of a word to type, as the help shows it.
         {{Kind::Assignments, "VALUES", translatedLater("The values to write, each AXIS.PARAM=VALUE")}, kDryRun},
         NeedsSessionWhenAsked{SessionKind::Write, runSet}},
        {"defaults",
         translatedLater("Restore the joystick's own defaults and print them"),
         {},
         NeedsSession{SessionKind::Write, runDefaults}},
        {"history",
         translatedLater("List what the joystick held before each write, newest first"),
         {{Kind::Flag, "--json", translatedLater("Print JSON"), &Invocation::json}},
         NeedsSession{SessionKind::Plain, runHistory}},
        {"undo",
         translatedLater("Put back what the joystick held before the last write"),
         {kDryRun},
         NeedsSession{SessionKind::HeldWrite, runUndo}},
        {"bootloader",
         translatedLater("Restart the joystick into its bootloader"),
         {{Kind::Flag, "--yes", translatedLater("Really do it"), &Invocation::yes}},
         NeedsSessionWhenAsked{SessionKind::Plain, runBootloader}},
        {"watch",
         // TRANSLATORS: q and Ctrl+C are the keys that end the live view.
         translatedLater("Show the joystick's axes and buttons live, as it reports them (q or Ctrl+C stops)"),
         {{Kind::Flag, "--json",
           translatedLater("Print each report as a line of JSON (so does a watch whose output is no terminal)"),
           &Invocation::json},
          // TRANSLATORS: N is the number given after --count, as the help shows it.
          {Kind::Count, "--count", translatedLater("Stop after N reports")}},
         NeedsInputNodes{runWatch}},
        {"udev-rule",
         translatedLater("Print the udev rule that gives the seat's user access"),
         {},
         NeedsNothing{runUdevRule}},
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
