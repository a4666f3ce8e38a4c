#pragma once

// Qorvane's programs take turns on a joystick. The joystick answers a read
// request with the next GET_REPORT whoever asks for it, and takes a
// bootloader pair only with nothing between its two commands, so a frame
// of another program between two frames that belong together reaches the
// wrong reader or breaks the sequence. Every such sequence therefore holds
// the device's exclusive lock from its first transfer to its last.

#include "HidResult.h"
#include "Pause.h"

class HidDevice;

// How long a program waits for a joystick that another one holds: longer
// than the longest sequence (the bootloader's, about 2 s with its settle),
// with room for one more program's short sequence queued ahead.
inline constexpr int kSequenceLockWaitMs = 5000;
// How often the lock is tried meanwhile: short against the joystick's own
// 5 and 10 ms gaps, so that a freed joystick is taken up at once.
inline constexpr int kSequenceLockPollMs = 5;

// Holds a device's exclusive lock for its lifetime. The wait is told by the
// pauses it takes (kSequenceLockWaitMs / kSequenceLockPollMs of them), so a
// test that passes a recording pause sees it whole without waiting.
class SequenceLock {
public:
    // Waits for the lock of `device`, opening it if need be. Nothing is held
    // for a null device (no joystick: nothing will be sent either).
    SequenceLock(HidDevice *device, const PauseFunction &pause);
    ~SequenceLock();
    SequenceLock(const SequenceLock &) = delete;
    SequenceLock &operator=(const SequenceLock &) = delete;

    // Ok while held (or with no device); Busy when another program kept the
    // device past the wait; why opening failed otherwise.
    const HidResult &result() const { return m_result; }
    explicit operator bool() const { return m_result.isOk(); }

private:
    HidDevice *m_held = nullptr;
    HidResult m_result;
};
