#pragma once

// Qorvane's programs take turns on a joystick. The joystick answers a read
// request with the next GET_REPORT whoever asks for it, and takes a
// bootloader pair only with nothing between its two commands, so a frame
// of another program between two frames that belong together reaches the
// wrong reader or breaks the sequence. Every such sequence therefore holds
// the device's exclusive lock from its first transfer to its last.

#include "HidResult.h"
#include "Pause.h"
#include "SteadyClock.h"

#include <chrono>

class HidDevice;

// How long a program waits for a joystick that another one holds: longer
// than the longest sequence (the bootloader's, about 2 s with its settle),
// with room for one more program's short sequence queued ahead.
inline constexpr int kSequenceLockWaitMs = 5000;
inline constexpr std::chrono::milliseconds kSequenceLockWait{kSequenceLockWaitMs};
// How often the lock is tried meanwhile: short against the joystick's own
// 5 and 10 ms gaps, so that a freed joystick is taken up at once.
inline constexpr int kSequenceLockPollMs = 5;

// How a program without an event loop waits for the lock: it pauses
// between tries until `now` says kSequenceLockWait has passed.
struct LockWait {
    PauseFunction pause;
    SteadyClockFunction now = steadyClockNow;
};

// Holds a device's exclusive lock for its lifetime. Nothing is held for a
// null device (no joystick: nothing will be sent either).
class SequenceLock {
public:
    // One try, never waiting: for a caller that retries from its event loop.
    explicit SequenceLock(HidDevice *device);
    // Waits for the lock of `device` as `wait` says, opening it if need be.
    SequenceLock(HidDevice *device, const LockWait &wait);
    ~SequenceLock();
    SequenceLock(const SequenceLock &) = delete;
    SequenceLock &operator=(const SequenceLock &) = delete;

    // Ok while held (or with no device); Busy when another program kept the
    // device (past the wait, where there was one); why opening failed otherwise.
    const HidResult &result() const { return m_result; }
    explicit operator bool() const { return m_result.isOk(); }

private:
    bool tryOnce(HidDevice *device);

    HidDevice *m_held = nullptr;
    HidResult m_result;
};
