#include "WindowHistory.h"

#include "HidDevice.h"

#include <QCoreApplication>

#include <string>

namespace {

constexpr char kProgram[] = "Qorvane window";

// Why the block the joystick holds is not known.
QString whyNothingIsKnown(const HeldBlock &held, const std::optional<StoredEntry> &newest)
{
    if (!held.learnt()) {
        //: Completes "No history was kept: %1" on the status line.
        return QCoreApplication::translate("WindowHistory", "the joystick was not read yet");
    }
    if (newest && newest->entry && newest->entry->unconfirmed) {
        //: Completes "No history was kept: %1" on the status line.
        return QCoreApplication::translate("WindowHistory", "whether the joystick took the last change is not known");
    }
    //: Completes "No history was kept: %1" on the status line.
    return QCoreApplication::translate("WindowHistory", "another program's write is not known");
}

} // namespace

WindowHistory::WindowHistory(HostEnvironment host)
    : m_keeper(std::move(host), false)
{
}

void WindowHistory::connected()
{
    m_held.forget();
}

void WindowHistory::read(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table)
{
    std::uint64_t newest = 0;
    FileProblem problem;
    if (m_keeper.kept()) {
        // A history that cannot be settled now is settled by a later read;
        // what cannot be kept is said when the window next writes.
        m_keeper.settle(joystick, table);
        if (const std::optional<HistoryStore> store = m_keeper.storeOf(joystick, &problem))
            newest = store->newestSequence();
    }
    m_calibrated = calibrated;
    m_held.learn(StickBlock{table}, calibrated, newest);
}

WindowHistory::Change WindowHistory::change(const t_Device &joystick, const char *button, const StickBlock &written)
{
    return Change(*this, joystick, button, written);
}

WindowHistory::Change::Change(WindowHistory &history, const t_Device &joystick, const char *button, StickBlock written)
    : m_history(history)
    , m_joystick(joystick)
    , m_button(button)
    , m_written(std::move(written))
{
}

bool WindowHistory::Change::begin()
{
    const HistoryKeeper &keeper = m_history.m_keeper;
    if (!keeper.kept())
        return true;
    const HidDeviceInfo &joystick = m_joystick.Device->info();
    const std::optional<HistoryStore> store = keeper.storeOf(joystick, &m_noHistory);
    if (!store)
        return true;
    const std::optional<StoredEntry> newest = store->newestEntry(&m_noHistory);
    if (m_noHistory)
        return true;
    m_sequence = newest ? newest->sequence : 0;
    const std::optional<HeldBlock::Held> held = m_history.m_held.now(newest);
    if (!held) {
        m_noHistory = {whyNothingIsKnown(m_history.m_held, newest).toStdString(), {}};
        return true;
    }
    HistoryEntry entry;
    entry.command = std::string(kProgram) + ": " + m_button;
    m_history.m_calibrated = held->calibrated;
    entry.calibrated = held->calibrated;
    entry.before = held->block;
    entry.written = m_written;
    m_pending = keeper.begin(joystick, std::move(entry), &m_noHistory);
    if (m_pending)
        m_sequence = m_pending->sequence();
    return true;
}

void WindowHistory::Change::end(FrameOutcome outcome)
{
    if (m_pending)
        m_pending->end(outcome);
    switch (outcome) {
    case FrameOutcome::Accepted:
        m_history.m_held.learn(m_written, m_history.m_calibrated, m_sequence);
        break;
    case FrameOutcome::Refused: // it holds what it held
        break;
    case FrameOutcome::Unknown: // only a read can tell, and its entry says so meanwhile
        break;
    }
}
