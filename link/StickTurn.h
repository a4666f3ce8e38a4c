#pragma once

// A program's turn on a joystick: the time it has the joystick to itself.
// The joystick answers a read request with the next GET_REPORT whoever asks
// for it, and takes a bootloader pair only with nothing between its two
// commands, so a frame of another program between two frames that belong
// together reaches the wrong reader or breaks the sequence. Every such
// sequence therefore runs in a turn, from its first transfer to its last.
//
// A turn is the device's lock that Qorvane's programs share
// (HidConnection::tryLock). A program that finds the joystick busy waits
// for its turn in the system, asleep until the holder lets go, never by
// trying again: a program that tries from time to time gets the joystick
// only when it happens to look between two other holders, and beside busy
// ones it starves. The turns come in the order asked for: on Linux the
// flock goes by the queue beside it (FairLockQueue.h), on Windows the named
// mutex keeps its waiters in line.
//
// A program takes one turn at a time on a joystick. The device operations
// take it for their sequences (DeviceOperations::takeTurn) and keep it
// while their caller runs one sequence after another: the window's task,
// qorvanectl's command.

#include "HidBackend.h"
#include "HidResult.h"
#include "SteadyClock.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class HidDevice;

// How long a program waits for its turn on a joystick that another one
// holds: longer than the longest sequence (the bootloader's, about 2 s with
// its settle), with room for one more program's short sequence queued ahead.
inline constexpr int kStickTurnWaitMs = 5000;
inline constexpr std::chrono::milliseconds kStickTurnWait{kStickTurnWaitMs};

class StickTurn {
public:
    // Where a wait for a turn learns, from any thread, how it ended.
    class Grant {
    public:
        void grant(const HidResult &result);
        // Sleeps until the wait has ended or `timeout` has passed; whether
        // it has ended.
        bool waitFor(std::chrono::milliseconds timeout);
        std::optional<HidResult> result() const;

    private:
        mutable std::mutex m_mutex;
        std::condition_variable m_ended;
        std::optional<HidResult> m_result;
    };

    // How a program without an event loop waits for its turn: asleep until
    // it is granted, at most kStickTurnWait as `now` measures it. Tests put
    // a clock of their own in both.
    struct Wait {
        // Sleeps until `grant` has ended or `timeout` has passed; whether it has ended.
        std::function<bool(Grant &grant, std::chrono::milliseconds timeout)> sleep =
            [](Grant &grant, std::chrono::milliseconds timeout) { return grant.waitFor(timeout); };
        SteadyClockFunction now = steadyClockNow;
    };

    // The turn now if the joystick is free, never waiting: for a caller
    // that waits from its event loop (callWhenFree()). A null device (no
    // joystick: nothing will be sent either) is a turn that holds nothing.
    explicit StickTurn(HidDevice *device);
    // Waits for the turn as `wait` says, opening the device if need be.
    StickTurn(HidDevice *device, const Wait &wait);
    ~StickTurn();
    StickTurn(const StickTurn &) = delete;
    StickTurn &operator=(const StickTurn &) = delete;

    // Ok while the turn lasts (or with no device); Busy when another program
    // kept the joystick (for the whole wait, where there was one); why
    // opening failed otherwise.
    const HidResult &result() const { return m_result; }
    explicit operator bool() const { return m_result.isOk(); }

    // For a caller that waits from its event loop: `free` is told, on a
    // thread of the backend's, once the joystick is this program's, and a
    // turn taken then has it at once; or told why at once when the device
    // cannot be opened. Dropping the request gives the wait up.
    static std::unique_ptr<LockRequest> callWhenFree(HidDevice &device, const LockGranted &free);

    // Why a turn on the joystick at `path` was not had: it stayed locked by
    // another program for the whole of kStickTurnWait.
    static HidResult stayedLocked(const std::string &path);

private:
    bool tryOnce(HidDevice *device);

    HidDevice *m_held = nullptr;
    HidResult m_result;
};
