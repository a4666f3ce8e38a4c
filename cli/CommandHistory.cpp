#include "CommandHistory.h"

#include "CommandFailure.h"
#include "PlainText.h"
#include "Translation.h"

#include <ostream>

namespace {

CommandFailure cannotKeep(const FileProblem &problem)
{
    // TRANSLATORS: %1 says what kept the history from being written: the folder and the system's words.
    const std::string why = translated("cannot keep the history of what this command overwrites: %1; nothing was "
                                       "written to the joystick");
    // TRANSLATORS: Said below the message that the history of a write cannot be kept. --no-history and
    // QORVANE_NO_HISTORY=1 are typed as they are.
    const std::string turnOff = translated("(--no-history or QORVANE_NO_HISTORY=1 writes without keeping one)");
    return failed(withArguments(why, {problem.message}) + "\n  " + turnOff);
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
        // TRANSLATORS: %1 says why: no folder for it is set in the environment, say.
        throw failed(withArguments(translated("there is no place for the history: %1"), {problem.message}));
    std::vector<StoredEntry> entries = store->entries(&problem);
    if (problem)
        // TRANSLATORS: %1 says why: the folder and the system's words.
        throw failed(withArguments(translated("cannot read the history: %1"), {problem.message}));
    std::vector<StoredEntry> readable;
    for (StoredEntry &stored : entries) {
        if (stored.entry) {
            readable.push_back(std::move(stored));
            continue;
        }
        // TRANSLATORS: %1 is a file of the history that cannot be read, %2 what is wrong with it.
        const std::string skipped = translated("warning: skipped %1 in the history: %2");
        err << "qorvanectl: " << withArguments(skipped, {printable(utf8Text(stored.file)), stored.problem}) << '\n';
    }
    return readable;
}
