#pragma once

// The one OS-specific seam of the HID layer: list the devices, say when the
// set changes, open one. Plain C++, so that every front-end (the window,
// qorvanectl) and every system's build share it. A backend is used from one
// thread only.

#include "HidDeviceInfo.h"
#include "HidResult.h"
#include "InputReports.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The class GUID that Windows reports for every HID device. Backends report
// it (in either case) for each device they list.
inline constexpr char kHidSetupClassGuid[] = "{745a17a0-74d3-11d0-b6fe-00a0c90f57da}";

// Windows hands out at most this many UTF-16 units of a product string;
// every backend cuts names there, so that a name reads the same everywhere.
inline constexpr std::size_t kMaxProductNameUnits = 254;

// A wait for a device's lock that goes on in the system, on a thread of
// the backend's (HidConnection::waitForLock). Dropping it gives the wait
// up: a lock that comes to a wait given up, or that was granted and never
// taken, is let go at once, so that the next program gets it.
class LockRequest {
public:
    virtual ~LockRequest() = default;
};

// Told once how a wait for the lock ended: Ok when the connection holds
// the lock, or why the wait failed. Called on the backend's waiting thread
// (or at once, on the caller's), never after the request has been dropped.
using LockGranted = std::function<void(const HidResult &result)>;

// An open device. Buffers start with the report ID in byte 0 and their size
// counts it. Both calls report in HidResult::transferred how many bytes
// moved; a fetch writes only the bytes the reply brought.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    virtual HidResult setFeature(const std::uint8_t *data, std::size_t size) = 0;
    virtual HidResult getFeature(std::uint8_t *data, std::size_t size) = 0;

    // The advisory lock that Qorvane's programs take on a device around
    // every sequence of transfers that belongs together, so that two of
    // them never interleave their frames. One attempt, never waiting: Ok
    // when this connection holds the lock now, Busy when another holder
    // has it. The lock goes with the connection, and with the process that
    // made it, so a program that dies leaves none behind.
    virtual HidResult tryLock() = 0;
    virtual void unlock() = 0;

    // Waits for the same lock in the system, never by trying again: the
    // wait sleeps in the kernel (a blocking flock, a wait on the mutex) and
    // wakes when the holder lets go, in turn with the other programs that
    // wait. Once `granted` says Ok, tryLock() takes the lock at once. At
    // most one wait of a connection is under way; a new one takes over one
    // that was given up and has not ended yet.
    virtual std::unique_ptr<LockRequest> waitForLock(LockGranted granted) = 0;

    // Whether the device this connection opened is still attached, asked
    // of the open connection itself and not of the list of devices, which
    // learns of an unplug only when its event has been taken in. A backend
    // that cannot tell says true.
    virtual bool stillAttached() const { return true; }
};

// A device's input reports: what it says of its axes and buttons, read
// without sending it anything and without its lock, so that a reader runs
// beside every program that talks to the device. Used from one thread at a
// time (not necessarily the one that opened it).
class HidInputReader {
public:
    virtual ~HidInputReader() = default;

    // The axes and buttons the device declares for its input reports.
    virtual const InputLayout &layout() const = 0;

    // Waits at most `timeout` for the next input report and says what it
    // carries. Ok with HidResult::transferred 0 when none came in time,
    // else the report's length; DeviceGone once the device has gone.
    // Reports are never skipped: each call takes the oldest one waiting.
    virtual HidResult read(InputReading *reading, std::chrono::milliseconds timeout) = 0;

    // A descriptor that becomes readable when a report waits (or the device
    // has gone), for a caller whose event loop watches descriptors: it then
    // calls read() with no timeout. -1 where read() is the only way to wait.
    virtual int readyDescriptor() const { return -1; }
};

// What a caller waits on to learn that the set of devices may have changed:
// a file descriptor that becomes readable, or on Windows an event handle
// that becomes signalled.
#ifdef _WIN32
using HidChangeHandle = void *;
inline const HidChangeHandle kNoChangeHandle = nullptr;
#else
using HidChangeHandle = int;
inline constexpr HidChangeHandle kNoChangeHandle = -1;
#endif

// Takes a warning: something that went wrong outside any call's result,
// such as udev missing or a device left out of the list for a malformed
// report descriptor. One line of text, without a program name.
using HidWarningSink = std::function<void(const std::string &message)>;

class HidBackend {
public:
    HidBackend() = default;
    virtual ~HidBackend() = default;
    HidBackend(const HidBackend &) = delete;
    HidBackend &operator=(const HidBackend &) = delete;

    // The backend never prints: each front-end decides where its warnings
    // go and under which name. Warnings given before a sink is set (while
    // the backend is made, say) are kept and handed to the sink when it is.
    void setWarningSink(HidWarningSink sink);

    // The devices present now, in a stable order.
    virtual std::vector<HidDeviceInfo> devices() const = 0;

    // Opens the device read-write. On failure returns null and fills *error.
    virtual std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) = 0;

    // Opens the device for its input reports alone. On failure returns null
    // and fills *error.
    virtual std::unique_ptr<HidInputReader> openInput(const HidDeviceInfo &device, HidResult *error) = 0;

    // Whether open() would be allowed, without opening (used to tell the user
    // early that a permission rule is missing).
    virtual HidResult checkAccess(const HidDeviceInfo &device) const = 0;

    // kNoChangeHandle when the backend cannot watch for devices coming and
    // going; the list then stays as first found.
    virtual HidChangeHandle changeHandle() const = 0;

    // Takes in what happened since the handle was last signalled, without
    // blocking. True when devices() may now give a different list.
    virtual bool processChanges() = 0;

protected:
    // Callable from const members: what is held is no part of the backend's state.
    void warn(const std::string &message) const;

private:
    HidWarningSink m_warningSink;
    mutable std::vector<std::string> m_heldWarnings;
};

// The backend of the system the program was built for (Linux: hidraw and
// udev; Windows: SetupAPI and hid.dll).
std::unique_ptr<HidBackend> makeSystemHidBackend();

// What a user of this system does when the joystick may not be opened
// (HidStatus::PermissionDenied), in a few lines of plain text.
std::string accessAdvice();
