#pragma once

// The history as one run of qorvanectl keeps it: under its command line,
// and with every problem ending the command before it writes anything.

#include "HistoryKeeper.h"

#include <iosfwd>
#include <string>
#include <vector>

class CommandHistory {
public:
    // Kept unless `turnedOff` (--no-history) or QORVANE_NO_HISTORY says so.
    CommandHistory(HostEnvironment host, bool turnedOff, std::string commandLine);

    bool kept() const { return m_keeper.kept(); }

    // Before a command that writes reads the joystick: makes the folder of
    // its history, so that a history that cannot be kept stops the command
    // before the first frame. Throws a CommandFailure (exit 1) naming the
    // folder and why. Does nothing when the history is not kept.
    void prepare(const HidDeviceInfo &joystick) const;

    // Keeps the block just read from `joystick` and the block about to be
    // written as the newest entry of its history. Throws a CommandFailure
    // (exit 1) naming the folder and why when it cannot, so that no write
    // happens without its way back. Does nothing when the history is not
    // kept.
    void keepBeforeWriting(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &held,
                           const StickBlock &written) const;

    // The entries of `joystick`'s history that read whole, newest first. A
    // warning on `err` names each file skipped and why. Throws a
    // CommandFailure (exit 1) when the environment names no place for the
    // history or its folder cannot be listed.
    std::vector<StoredEntry> readableEntries(const HidDeviceInfo &joystick, std::ostream &err) const;

private:
    HistoryKeeper m_keeper;
    std::string m_commandLine;
};
