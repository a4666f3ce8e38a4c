#pragma once

// The history as the window keeps it: before its Write and its Default, the
// block the joystick held, in the same folders and under the same stick
// names as qorvanectl, so that `qorvanectl history` lists the window's
// changes and `qorvanectl undo` takes them back. The window sends no frame
// for it: what the joystick holds it knows from this connection's read and
// its own writes since, unless a newer entry of another Qorvane program
// knows better.

#include "HeldBlock.h"
#include "HistoryKeeper.h"

#include <cstdint>

class WindowHistory {
public:
    // Kept unless QORVANE_NO_HISTORY says otherwise.
    explicit WindowHistory(HostEnvironment host);

    // A joystick connected: nothing is known of it until its read.
    void connected();

    // This connection's read brought `table`; told while the window holds
    // the joystick.
    void read(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table);

    // Right before the window sends its `button` ("Write", "Default"),
    // holding the joystick: keeps the block the joystick holds as the
    // newest entry, with `written`, the block about to be sent. Says why no
    // history was kept; nothing when it was, or is turned off.
    FileProblem keepBefore(const HidDeviceInfo &joystick, const char *button, const StickBlock &written);

    // What was kept for went out whole: the joystick holds `written`.
    void sent(const StickBlock &written);

private:
    HistoryKeeper m_keeper;
    HeldBlock m_held;
    std::uint64_t m_sequenceOfKept = 0; // that of keepBefore()'s entry, or of the newest then
    bool m_calibrated = false;          // the joystick's flag as last known
};
