#pragma once

// The history as one run of qorvanectl keeps it: whether it is kept, where,
// under which command line, and dated by which clock.

#include "HistoryStore.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What qorvanectl reads from the system besides the HID bus: environment
// variables and the time. Tests give their own.
struct HostEnvironment {
    EnvironmentLookup variables;
    std::function<std::chrono::system_clock::time_point()> now;

    static HostEnvironment system();
};

class WriteHistory {
public:
    // Kept unless `turnedOff` (--no-history) or QORVANE_NO_HISTORY is set
    // to anything but "" and "0".
    WriteHistory(const HostEnvironment &host, bool turnedOff, std::string commandLine);

    bool kept() const { return m_kept; }

    // Before a command that writes reads the joystick: makes the folder of
    // its history, so that a history that cannot be kept stops the command
    // before the first frame. Throws a CommandFailure (exit 1) naming the
    // folder and why. Does nothing when the history is not kept.
    void prepare(const HidDeviceInfo &joystick) const;

    // Keeps the block just read from `joystick` as the newest entry of its
    // history, before a command writes to it. Throws a CommandFailure
    // (exit 1) naming the folder and why when it cannot, so that no write
    // happens without its way back. Does nothing when the history is not
    // kept.
    void keepBeforeWriting(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table) const;

    // The history of `joystick`, for reading it whether or not this run
    // keeps one. Throws a CommandFailure (exit 1) when the environment
    // names no place for it.
    HistoryStore storeOf(const HidDeviceInfo &joystick) const;

    // The entries of `joystick`'s history that read whole, newest first. A
    // warning on `err` names each file skipped and why. Throws a
    // CommandFailure (exit 1) when the folder cannot be listed.
    std::vector<StoredEntry> readableEntries(const HidDeviceInfo &joystick, std::ostream &err) const;

private:
    const HostEnvironment &m_host;
    bool m_kept = true;
    std::string m_commandLine;
    std::optional<std::filesystem::path> m_directory;
    std::string m_noDirectory; // why there is none
};
