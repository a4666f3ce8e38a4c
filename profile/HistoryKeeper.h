#pragma once

// The history as one program keeps it: whether it is kept at all, where,
// and dated by which clock. The window and qorvanectl each keep theirs
// through one of these, in the same folders; what goes wrong is returned
// for the program to tell its user.

#include "HistoryStore.h"
#include "HostEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class HistoryKeeper {
public:
    // Kept unless `turnedOff` (qorvanectl's --no-history) or
    // QORVANE_NO_HISTORY is set to anything but "" and "0".
    HistoryKeeper(HostEnvironment host, bool turnedOff);

    bool kept() const { return m_kept; }

    // Makes the folder of `joystick`'s history, so that a program can find
    // out before it writes to the joystick that the history cannot be
    // kept. Nothing to do when the history is not kept.
    FileProblem prepare(const HidDeviceInfo &joystick) const;

    // Keeps `entry`, dated now and named for `joystick`, as the newest of
    // its history. Returns the entry's sequence number, or 0 with the
    // reason in *problem; 0 and no problem when the history is not kept.
    std::uint64_t keep(const HidDeviceInfo &joystick, HistoryEntry entry, FileProblem *problem) const;

    // The history of `joystick`, for reading it whether or not this program
    // keeps one; nothing, with the reason in *problem, when the environment
    // names no place for it ("neither XDG_STATE_HOME nor HOME is set").
    std::optional<HistoryStore> storeOf(const HidDeviceInfo &joystick, FileProblem *problem) const;

private:
    HostEnvironment m_host;
    bool m_kept = true;
    std::optional<std::filesystem::path> m_directory;
    std::string m_noDirectory; // why there is none
};
