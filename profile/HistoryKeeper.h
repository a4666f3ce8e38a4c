#pragma once

// The history as one program keeps it: whether it is kept at all, where,
// and dated by which clock. The window and qorvanectl each keep theirs
// through one of these, in the same folders; what goes wrong is returned
// for the program to tell its user.

#include "HidDeviceInfo.h"
#include "HistoryStore.h"
#include "HostEnvironment.h"
#include "SettingsChange.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// An entry written right before a frame that changes the joystick's
// settings, and marked unconfirmed until the frame's outcome is known; the
// entry and the change it records stand or fall together.
class PendingEntry {
public:
    PendingEntry(HistoryStore store, std::uint64_t sequence, HistoryEntry entry, HidDeviceInfo joystick);

    std::uint64_t sequence() const { return m_sequence; }

    // Accepted: the mark comes off. Refused: the entry goes, and nothing
    // else is touched. Unknown: it stays unconfirmed, for the next read of
    // the joystick to settle (HistoryKeeper::settle()). Should the file
    // not let itself be changed, the entry stays unconfirmed too, and that
    // read settles it the same way.
    void end(FrameOutcome outcome) const;

private:
    HistoryStore m_store;
    std::uint64_t m_sequence;
    HistoryEntry m_entry;
    HidDeviceInfo m_joystick;
};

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

    // Begins `entry`, dated now and named for `joystick`, as the newest of
    // its history, marked unconfirmed until PendingEntry::end(). Called
    // with the joystick held, right before the frame. Nothing, with the
    // reason in *problem, when it cannot be written; nothing and no problem
    // when the history is not kept.
    std::optional<PendingEntry> begin(const HidDeviceInfo &joystick, HistoryEntry entry, FileProblem *problem) const;

    // The joystick holds `held`, just read with the joystick held: each
    // unconfirmed entry of its history is confirmed when the joystick took
    // its write and dropped when it did not, judged from what the joystick
    // held next (writeTookEffect()). Says why the history could not be
    // read or changed; nothing to do when it is not kept.
    FileProblem settle(const HidDeviceInfo &joystick, const ParamTable &held) const;

    // Whether an entry of `joystick`'s history awaits a read to settle it.
    bool awaitsSettling(const HidDeviceInfo &joystick) const;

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
