/*
 * Records what a command is about to overwrite on the joystick, and reads those records back. The
 * constructor settles whether a history is kept and where; prepare then makes its folder, and
 * keepBeforeWriting adds the block before the write. Both throw when they cannot do so, which
 * stops the command, while the reading methods ignore whether this run keeps a history.
 */
#include "History.h"

#include "CommandFailure.h"

#include <ostream>

namespace {

constexpr char kTurnOff[] = "--no-history or QORVANE_NO_HISTORY=1 writes without keeping one";

CommandFailure cannotKeep(const std::string &why)
{
    return failed("cannot keep the history of what this command overwrites: " + why
                  + "; nothing was written to the joystick\n  (" + kTurnOff + ")");
}

bool turnedOffIn(const EnvironmentLookup &variables)
{
    // Unset, "" and "0" leave the history on; any other value turns it off, even "false".
    const std::optional<std::string> value = variables("QORVANE_NO_HISTORY");
    return value && !value->empty() && *value != "0";
}

} // namespace

HostEnvironment HostEnvironment::system()
{
    return {systemEnvironment(), [] { return std::chrono::system_clock::now(); }};
}

// The host is held by reference and must outlive this object.
WriteHistory::WriteHistory(const HostEnvironment &host, bool turnedOff, std::string commandLine)
    : m_host(host)
    , m_kept(!turnedOff && !turnedOffIn(host.variables))
    , m_commandLine(std::move(commandLine))
{
    // Assigned in the body because m_noDirectory is declared after m_directory: in the initializer
    // list its address would point to a string not yet constructed.
    m_directory = historyDirectory(host.variables, kSystemStateLayout, &m_noDirectory);
}

void WriteHistory::prepare(const HidDeviceInfo &joystick) const
{
    if (!m_kept)
        return;
    // A missing place is reported only now, so a run that keeps no history never fails for it.
    if (!m_directory)
        throw cannotKeep(m_noDirectory);
    if (const std::string problem = storeOf(joystick).makeDirectory(); !problem.empty())
        throw cannotKeep(problem);
}

void WriteHistory::keepBeforeWriting(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table) const
{
    if (!m_kept)
        return;
    if (!m_directory)
        throw cannotKeep(m_noDirectory);
    const HistoryEntry entry{utcTimeText(m_host.now()), m_commandLine, stickIdentity(joystick), calibrated, table};
    if (const std::string problem = storeOf(joystick).add(entry, joystick); !problem.empty())
        throw cannotKeep(problem);
}

HistoryStore WriteHistory::storeOf(const HidDeviceInfo &joystick) const
{
    if (!m_directory)
        throw failed("there is no place for the history: " + m_noDirectory);
    return HistoryStore(*m_directory, stickIdentity(joystick));
}

std::vector<StoredEntry> WriteHistory::readableEntries(const HidDeviceInfo &joystick, std::ostream &err) const
{
    std::string problem;
    std::vector<StoredEntry> entries = storeOf(joystick).entries(&problem);
    if (!problem.empty())
        throw failed("cannot read the history: " + problem);
    // Every entry returned has `entry` set, so callers may dereference it; the store's order is
    // kept.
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
