#pragma once

// Choosing the one joystick a command works on and talking to it through
// the window's sequences. Every failure on the way ends the command with a
// CommandFailure whose message says what to do about it.

#include "CommandHistory.h"
#include "DeviceOperations.h"
#include "DeviceRecords.h"
#include "HidDevice.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CommandFailure;
struct CommandContext;

// The joysticks connected now, as `list` shows them and as a command
// chooses among them.
std::vector<HidDeviceInfo> connectedJoysticks(const HidBackend &backend);

// "no joystick found (vendor 11c0, product 5606 or 5607)"
std::string noJoystickFound();

// The joystick that `device` names by its node, serial number or USB port
// when it is given, else the only joystick there is. Throws a
// CommandFailure when there is none (exit 1), or several and no `device`
// or a `device` that names more than one (exit 2); both list the
// joysticks. Nothing is opened or sent.
HidDeviceInfo selectJoystick(const HidBackend &backend, const std::string &device);

// The failure of a HID call, for the joystick at `path`: no access (with
// the advice of accessAdvice()), the joystick went away while `doing`
// ("opening it"), it is busy, or the call failed.
CommandFailure hidFailure(const HidResult &result, const std::string &path, const std::string &doing);

// One joystick for one command, running the window's sequences through
// DeviceOperations. Every call throws a CommandFailure when the joystick
// does not answer as it should. From its first transfer to the end of the
// command the session holds the joystick's lock (SequenceLock.h), so that
// a read, the write made from it and its read-back see no other program's
// write in between.
class JoystickSession {
public:
    // Checks access first, without sending anything, so that a missing udev
    // rule is reported before the first frame. Every read of the block
    // settles what `history` left unconfirmed (CommandHistory::settle).
    JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause, LockWait lockWait,
                    const CommandHistory &history);
    JoystickSession(const JoystickSession &) = delete;
    JoystickSession &operator=(const JoystickSession &) = delete;

    const HidDeviceInfo &info() const { return m_device.info(); }

    // Takes the joystick's lock for the rest of the command now, before
    // its first transfer, as the first transfer does otherwise.
    void hold();

    // As the window reads on connection: prepare, then the block.
    BlockReadResult readBlock();
    // As "Write": the write frame alone, recorded by `change`.
    void writeBlock(const ParamTable &table, CommandHistory::Change &change);
    // As "Default": the restore-defaults short command, recorded by
    // `change` where there is one.
    void restoreDefaults(CommandHistory::Change *change);
    // As "Bootloader": prepare and the bootloader pair with their pauses.
    // A lost last command is no failure if the joystick has left for its
    // bootloader; `joystickStillConnected` is asked then. Returns the lost
    // transfer's cause, or ok when nothing was lost.
    HidResult bootloader(const std::function<bool()> &joystickStillConnected);

private:
    HidDevice m_device;
    t_Device m_record;
    FrameBuffer m_frame{};
    LockWait m_lockWait;
    DeviceOperations m_operations;
    const CommandHistory &m_history;
    std::optional<SequenceLock> m_held; // goes before the device it locks
};

// The joystick the command line names (--device), or the only one there
// is, ready for the command's first frame.
JoystickSession openJoystick(const CommandContext &context);

// As openJoystick, for a command that writes: unless it is a dry run, the
// folder of the joystick's history is made first, so that a history that
// cannot be kept stops the command before the first frame.
JoystickSession openJoystickToWrite(const CommandContext &context);

// What load, set and undo share once they know the block to write: with
// --dry-run, print what would change and stop; else keep `current` in the
// history, write `table` as the window's Write does, read it back and
// compare (exit 3 when the joystick did not keep it), and print what
// changed.
int writeSettings(CommandContext &context, JoystickSession &joystick, const BlockReadResult &current,
                  const ParamTable &table);

// What defaults and undo share: keep `current` (the block just read) in
// the history, send the restore-defaults command and read the result back.
// Without a history `current` may be null, and nothing is kept.
BlockReadResult restoreDefaultsAndReadBack(CommandContext &context, JoystickSession &joystick,
                                           const BlockReadResult *current);
