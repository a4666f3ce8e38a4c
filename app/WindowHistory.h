#pragma once

// The history as the window keeps it: before its Write and its Default, the
// block the joystick held, in the same folders and under the same stick
// names as qorvanectl, so that `qorvanectl history` lists the window's
// changes and `qorvanectl undo` takes them back. The window sends no frame
// for it: what the joystick holds it knows from this connection's read and
// its own writes since, unless a newer entry of another Qorvane program
// knows better.

#include "ConnectionRecord.h"
#include "HeldBlock.h"
#include "HistoryKeeper.h"
#include "SettingsChange.h"

#include <cstdint>
#include <optional>

class WindowHistory {
public:
    // The record of one Write or Default, handed to the device layer with
    // its frame (SettingsChange.h). The window sends the frame whether or
    // not a history could be kept.
    class Change final : public SettingsChange {
    public:
        // Keeps the block the joystick holds as the newest entry, with the
        // block about to be sent; the entry stands only if the joystick
        // takes the frame.
        bool begin() override;
        // And learns from the outcome what the joystick holds now.
        void end(FrameOutcome outcome) override;

        // Why no history was kept; nothing when it was, or is turned off.
        const FileProblem &noHistory() const { return m_noHistory; }

    private:
        friend class WindowHistory;
        Change(WindowHistory &history, const t_Device &joystick, const char *button, StickBlock written);

        WindowHistory &m_history;
        const t_Device &m_joystick;
        const char *m_button;
        StickBlock m_written;
        std::optional<PendingEntry> m_pending;
        FileProblem m_noHistory;
        // The history's newest entry once begun: this change's, or the one
        // before it when none was kept.
        std::uint64_t m_sequence = 0;
    };

    // Kept unless QORVANE_NO_HISTORY says otherwise.
    explicit WindowHistory(HostEnvironment host);

    // A joystick connected: nothing is known of it until its read.
    void connected();

    // This connection's read brought `table`; told while the window holds
    // the joystick. A write of an earlier connection, or of another
    // program, that the joystick left during is settled by it first.
    void read(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table);

    // The window's `button` ("Write", "Default") is about to send `written`
    // to the connected joystick.
    Change change(const t_Device &joystick, const char *button, const StickBlock &written);

    // The history of `joystick`, kept by the window or not, for the History
    // page and undo; nothing, with why, when the environment names no place.
    std::optional<HistoryStore> storeOf(const HidDeviceInfo &joystick, FileProblem *problem) const
    {
        return m_keeper.storeOf(joystick, problem);
    }
    // What the joystick was last known to hold over this connection.
    const std::optional<HeldBlock::Held> &held() const { return m_held.learnt(); }

private:
    HistoryKeeper m_keeper;
    HeldBlock m_held;
    bool m_calibrated = false; // the joystick's flag as last known
};
