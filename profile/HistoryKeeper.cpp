#include "HistoryKeeper.h"

#include "StickIdentity.h"

namespace {

bool turnedOffIn(const EnvironmentLookup &variables)
{
    const std::optional<std::string> value = variables("QORVANE_NO_HISTORY");
    return value && !value->empty() && *value != "0";
}

} // namespace

HistoryKeeper::HistoryKeeper(HostEnvironment host, bool turnedOff)
    : m_host(std::move(host))
    , m_kept(!turnedOff && !turnedOffIn(m_host.variables))
{
    m_directory = historyDirectory(m_host.variables, kSystemStateLayout, &m_noDirectory);
}

FileProblem HistoryKeeper::prepare(const HidDeviceInfo &joystick) const
{
    if (!m_kept)
        return {};
    FileProblem problem;
    if (const std::optional<HistoryStore> store = storeOf(joystick, &problem))
        return store->makeDirectory();
    return problem;
}

std::uint64_t HistoryKeeper::keep(const HidDeviceInfo &joystick, HistoryEntry entry, FileProblem *problem) const
{
    *problem = {};
    if (!m_kept)
        return 0;
    const std::optional<HistoryStore> store = storeOf(joystick, problem);
    if (!store)
        return 0;
    entry.time = utcTimeText(m_host.now());
    entry.stick = stickIdentity(joystick);
    return store->add(entry, joystick, problem);
}

std::optional<HistoryStore> HistoryKeeper::storeOf(const HidDeviceInfo &joystick, FileProblem *problem) const
{
    if (!m_directory) {
        *problem = {m_noDirectory, {}};
        return std::nullopt;
    }
    return HistoryStore(*m_directory, stickIdentity(joystick));
}
