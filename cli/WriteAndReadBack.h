#pragma once

// What the commands that write share: the write, or the defaults, kept in
// the history, sent, and read back.

#include "JoystickSession.h"
#include "ParamValues.h"

#include <string>
#include <vector>

struct CommandContext;

// What load, set and undo share once they know the block to write: with
// --dry-run, print what would change and stop; else keep `current` in the
// history, write `table` as the window's Write does, read it back and
// compare (exit 3 when the joystick did not keep it), and print what
// changed.
int writeSettings(CommandContext &context, JoystickSession &joystick, const BlockReadResult &current,
                  const ParamTable &table);

// What was written before a read-back.
enum class Written {
    Settings, // the block, by writeSettings()
    Defaults, // the joystick's own defaults, by restoreDefaultsAndReadBack()
};

// What load, set, undo and its restoring of the defaults say once the
// joystick has kept what was written: the values that `changes` lists, on
// the output, and a line that says what was written to `joystick` and how
// many values changed.
void reportReadBack(CommandContext &context, const HidDeviceInfo &joystick, Written written,
                    const std::vector<ValueChange> &changes);

// What a dry run says when it is done: that nothing was written.
std::string dryRunDone();

// What defaults and undo share: keep `current` (the block just read) in
// the history, send the restore-defaults command and read the result back.
// Without a history `current` may be null, and nothing is kept.
BlockReadResult restoreDefaultsAndReadBack(CommandContext &context, JoystickSession &joystick,
                                           const BlockReadResult *current);
