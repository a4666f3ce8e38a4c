#include "CommandHistory.h"

#include "CommandFailure.h"
#include "PlainText.h"

#include <ostream>

namespace {

constexpr char kTurnOff[] = "--no-history or QORVANE_NO_HISTORY=1 writes without keeping one";

CommandFailure cannotKeep(const FileProblem &problem)
{
    return failed("cannot keep the history of what this command overwrites: " + problem.message
                  + "; nothing was written to the joystick\n  (" + kTurnOff + ")");
}

} // namespace

CommandHistory::Change::Change(const HistoryKeeper &keeper, HidDeviceInfo joystick, HistoryEntry entry)
    : m_keeper(keeper)
    , m_joystick(std::move(joystick))
    , m_entry(std::move(entry))
{
}

bool CommandHistory::Change::begin()
{
    m_pending = m_keeper.begin(m_joystick, m_entry, &m_problem);
    return !m_problem;
}

void CommandHistory::Change::end(FrameOutcome outcome)
{
    if (m_pending)
        m_pending->end(outcome);
}

CommandFailure CommandHistory::Change::whyWithheld() const
{
    return cannotKeep(m_problem);
}

CommandHistory::CommandHistory(HostEnvironment host, bool turnedOff, std::string commandLine)
    : m_keeper(std::move(host), turnedOff)
    , m_commandLine(std::move(commandLine))
{
}

void CommandHistory::prepare(const HidDeviceInfo &joystick) const
{
    if (const FileProblem problem = m_keeper.prepare(joystick))
        throw cannotKeep(problem);
}

CommandHistory::Change CommandHistory::change(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &held,
                                              const StickBlock &written) const
{
    HistoryEntry entry;
    entry.command = m_commandLine;
    entry.calibrated = calibrated;
    entry.before = StickBlock{held};
    entry.written = written;
    return Change(m_keeper, joystick, std::move(entry));
}

void CommandHistory::settle(const HidDeviceInfo &joystick, const ParamTable &held) const
{
    m_keeper.settle(joystick, held);
}

bool CommandHistory::awaitsSettling(const HidDeviceInfo &joystick) const
{
    return m_keeper.awaitsSettling(joystick);
}

bool CommandHistory::isEmpty(const HidDeviceInfo &joystick) const
{
    FileProblem problem;
    const std::optional<HistoryStore> store = m_keeper.storeOf(joystick, &problem);
    return store && !store->newestEntry(&problem) && !problem;
}

std::vector<StoredEntry> CommandHistory::readableEntries(const HidDeviceInfo &joystick, std::ostream &err) const
{
    FileProblem problem;
    const std::optional<HistoryStore> store = m_keeper.storeOf(joystick, &problem);
    if (!store)
        throw failed("there is no place for the history: " + problem.message);
    std::vector<StoredEntry> entries = store->entries(&problem);
    if (problem)
        throw failed("cannot read the history: " + problem.message);
    std::vector<StoredEntry> readable;
    for (StoredEntry &stored : entries) {
        if (stored.entry)
            readable.push_back(std::move(stored));
        else
            err << "qorvanectl: warning: skipped " << printable(utf8Text(stored.file))
                << " in the history: " << stored.problem << '\n';
    }
    return readable;
}
