#pragma once

// The history as one run of qorvanectl keeps it: under its command line,
// and with every problem ending the command before it writes anything.

#include "HistoryKeeper.h"
#include "SettingsChange.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class CommandFailure;

class CommandHistory {
public:
    // The record of one write (SettingsChange.h): the block just read from
    // the joystick and the block about to be written, as the newest entry
    // of its history, standing only if the joystick takes the frame. When
    // the entry cannot be written the frame is held back, and
    // whyWithheld() says so.
    class Change final : public SettingsChange {
    public:
        bool begin() override;
        void end(FrameOutcome outcome) override;

        // A CommandFailure (exit 1) naming the folder and why the entry
        // could not be kept; nothing was written to the joystick.
        CommandFailure whyWithheld() const;

    private:
        friend class CommandHistory;
        Change(const HistoryKeeper &keeper, HidDeviceInfo joystick, HistoryEntry entry);

        const HistoryKeeper &m_keeper;
        HidDeviceInfo m_joystick;
        HistoryEntry m_entry;
        std::optional<PendingEntry> m_pending;
        FileProblem m_problem;
    };

    // Kept unless `turnedOff` (--no-history) or QORVANE_NO_HISTORY says so.
    CommandHistory(HostEnvironment host, bool turnedOff, std::string commandLine);

    bool kept() const { return m_keeper.kept(); }

    // Before a command that writes reads the joystick: makes the folder of
    // its history, so that a history that cannot be kept stops the command
    // before the first frame. Throws a CommandFailure (exit 1) naming the
    // folder and why. Does nothing when the history is not kept.
    void prepare(const HidDeviceInfo &joystick) const;

    // The record of writing `written` over `held`, which the joystick
    // was just read to hold. Records nothing when the history is not kept.
    Change change(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &held,
                  const StickBlock &written) const;

    // The joystick was just read to hold `held`: settles the entries whose
    // frames went out as it left (HistoryKeeper::settle). What cannot be
    // settled now stays unconfirmed for a later read.
    void settle(const HidDeviceInfo &joystick, const ParamTable &held) const;

    // Whether an entry of `joystick`'s history awaits a read to settle it.
    bool awaitsSettling(const HidDeviceInfo &joystick) const;

    // Whether `joystick`'s history has no entry, readable or not; false
    // when it cannot be looked at, which readableEntries() then reports.
    bool isEmpty(const HidDeviceInfo &joystick) const;

    // The entries of `joystick`'s history that read whole, newest first. A
    // warning on `err` names each file skipped and why. Throws a
    // CommandFailure (exit 1) when the environment names no place for the
    // history or its folder cannot be listed.
    std::vector<StoredEntry> readableEntries(const HidDeviceInfo &joystick, std::ostream &err) const;

private:
    HistoryKeeper m_keeper;
    std::string m_commandLine;
};
