#pragma once

// Talking to the one joystick a command works on through the window's
// sequences, in one turn on it for the rest of the command. Every failure
// on the way ends the command with a CommandFailure whose message says what
// to do about it.

#include "CommandHistory.h"
#include "DeviceOperations.h"
#include "HidDevice.h"

#include <string>

// One joystick for one command, running the window's sequences through
// DeviceOperations. Every call throws a CommandFailure when the joystick
// does not answer as it should. From its first transfer to the end of the
// command the session has its turn on the joystick (StickTurn.h), so that
// a read, the write made from it and its read-back see no other program's
// write in between.
class JoystickSession {
public:
    // Opens nothing yet. Every read of the block settles what `history`
    // left unconfirmed (CommandHistory::settle).
    JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause, StickTurn::Wait turnWait,
                    const CommandHistory &history);
    JoystickSession(const JoystickSession &) = delete;
    JoystickSession &operator=(const JoystickSession &) = delete;

    const HidDeviceInfo &info() const { return m_device.info(); }

    // Takes the turn on the joystick for the rest of the command now,
    // before its first transfer, as the first transfer does otherwise.
    void takeTurn();

    // As the window reads on connection: prepare, then the block.
    BlockReadResult readBlock();
    // As "Write": the write frame alone, recorded by `change`.
    void writeBlock(const ParamTable &table, CommandHistory::Change &change);
    // As "Default": the restore-defaults short command, recorded by
    // `change` where there is one.
    void restoreDefaults(CommandHistory::Change *change);
    // As "Bootloader": prepare and the bootloader pair with their pauses.
    // A lost last command is no failure if the joystick has left for its
    // bootloader, which the backend is asked then. Returns the lost
    // transfer's cause, or ok when nothing was lost.
    HidResult bootloader();

private:
    // Whether this appearance of the joystick is still on the bus.
    bool stillPresent();

    HidBackend &m_backend;
    HidDevice m_device;
    FrameBuffer m_frame{};
    DeviceOperations m_operations; // goes, with its turn, before the device
    const CommandHistory &m_history;
};
