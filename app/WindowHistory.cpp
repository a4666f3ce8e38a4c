#include "WindowHistory.h"

#include <string>

namespace {

constexpr char kProgram[] = "Qorvane window";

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
        if (const std::optional<HistoryStore> store = m_keeper.storeOf(joystick, &problem))
            newest = store->newestSequence();
    }
    m_calibrated = calibrated;
    m_held.learn(StickBlock{table}, calibrated, newest);
}

FileProblem WindowHistory::keepBefore(const HidDeviceInfo &joystick, const char *button, const StickBlock &written)
{
    m_sequenceOfKept = 0;
    if (!m_keeper.kept())
        return {};
    FileProblem problem;
    const std::optional<HistoryStore> store = m_keeper.storeOf(joystick, &problem);
    if (!store)
        return problem;
    const std::optional<StoredEntry> newest = store->newestEntry(&problem);
    if (problem)
        return problem;
    m_sequenceOfKept = newest ? newest->sequence : 0;
    const std::optional<HeldBlock::Held> held = m_held.now(newest);
    if (!held) {
        return {m_held.learnt() ? "another program's write is not known" : "the joystick was not read yet", {}};
    }
    HistoryEntry entry;
    entry.command = std::string(kProgram) + ": " + button;
    m_calibrated = held->calibrated;
    entry.calibrated = held->calibrated;
    entry.before = held->block;
    entry.written = written;
    if (const std::uint64_t sequence = m_keeper.keep(joystick, std::move(entry), &problem))
        m_sequenceOfKept = sequence;
    return problem;
}

void WindowHistory::sent(const StickBlock &written)
{
    m_held.learn(written, m_calibrated, m_sequenceOfKept);
}
