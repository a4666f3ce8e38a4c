#pragma once

// Qorvane's programs take turns on a joystick. The joystick answers a read
// request with the next GET_REPORT whoever asks for it, and takes a
// bootloader pair only with nothing between its two commands, so a frame
// of another program between two frames that belong together reaches the
// wrong reader or breaks the sequence. Every such sequence therefore holds
// the device's exclusive lock from its first transfer to its last.
//
// A program that finds the joystick busy waits for it in the system
// (HidConnection::waitForLock), asleep until the holder lets go, never by
// trying again: a program that tries from time to time gets the joystick
// only when it happens to look between two other holders, and beside busy
// ones it starves.

#include "HidResult.h"
#include "SteadyClock.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class HidDevice;

// How long a program waits for a joystick that another one holds: longer
// than the longest sequence (the bootloader's, about 2 s with its settle),
// with room for one more program's short sequence queued ahead.
inline constexpr int kSequenceLockWaitMs = 5000;
inline constexpr std::chrono::milliseconds kSequenceLockWait{kSequenceLockWaitMs};

// Why a wait for the joystick at `path` gave up: it stayed busy for the
// whole of kSequenceLockWait.
HidResult lockWaitExpired(const std::string &path);

// Where a wait for the lock learns, from any thread, how it ended.
class LockGrant {
public:
    void grant(const HidResult &result);
    // Sleeps until the wait has ended or `timeout` has passed; whether it
    // has ended.
    bool waitFor(std::chrono::milliseconds timeout);
    std::optional<HidResult> result() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::optional<HidResult> m_result;
};

// How a program without an event loop waits for the lock: asleep until it
// is granted, at most kSequenceLockWait as `now` measures it. Tests put a
// clock of their own in both.
struct LockWait {
    // Sleeps until `grant` has ended or `timeout` has passed; whether it has ended.
    std::function<bool(LockGrant &grant, std::chrono::milliseconds timeout)> sleep =
        [](LockGrant &grant, std::chrono::milliseconds timeout) { return grant.waitFor(timeout); };
    SteadyClockFunction now = steadyClockNow;
};

// Holds a device's exclusive lock for its lifetime. Nothing is held for a
// null device (no joystick: nothing will be sent either).
class SequenceLock {
public:
    // One try, never waiting: for a caller that waits from its event loop.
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
