#include "HistoryKeeper.h"

#include "PlainText.h"
#include "StickIdentity.h"

#include <algorithm>

namespace {

bool turnedOffIn(const EnvironmentLookup &variables)
{
    const std::optional<std::string> value = variables("QORVANE_NO_HISTORY");
    return value && !value->empty() && *value != "0";
}

// The entries a read of the joystick may settle, newest first: those above
// the newest confirmed one, which ends the list. No program begins an entry
// before it has read the joystick and settled what was there (the window
// begins none above an unconfirmed one), so only an entry that could not
// be changed when it was settled is left unconfirmed further down; that one
// stays so, rather than every read of the joystick reading the whole
// history while it holds the joystick.
std::vector<StoredEntry> unsettledEntries(const HistoryStore &store, FileProblem *problem)
{
    return store.newestEntries([](const StoredEntry &stored) { return !stored.entry || stored.entry->unconfirmed; },
                               problem);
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

PendingEntry::PendingEntry(HistoryStore store, std::uint64_t sequence, HistoryEntry entry, HidDeviceInfo joystick)
    : m_store(std::move(store))
    , m_sequence(sequence)
    , m_entry(std::move(entry))
    , m_joystick(std::move(joystick))
{
}

void PendingEntry::end(FrameOutcome outcome) const
{
    switch (outcome) {
    case FrameOutcome::Accepted: {
        HistoryEntry confirmed = m_entry;
        confirmed.unconfirmed = false;
        m_store.replace(m_sequence, confirmed, m_joystick);
        break;
    }
    case FrameOutcome::Refused:
        m_store.remove(m_sequence);
        break;
    case FrameOutcome::Unknown:
        break;
    }
}

std::optional<PendingEntry> HistoryKeeper::begin(const HidDeviceInfo &joystick, HistoryEntry entry,
                                                 FileProblem *problem) const
{
    *problem = {};
    if (!m_kept)
        return std::nullopt;
    std::optional<HistoryStore> store = storeOf(joystick, problem);
    if (!store)
        return std::nullopt;
    entry.time = utcTimeText(m_host.now());
    entry.stick = stickIdentity(joystick);
    entry.unconfirmed = true;
    const std::uint64_t sequence = store->add(entry, joystick, problem);
    if (sequence == 0)
        return std::nullopt;
    return PendingEntry(std::move(*store), sequence, std::move(entry), joystick);
}

FileProblem HistoryKeeper::settle(const HidDeviceInfo &joystick, const ParamTable &held) const
{
    if (!m_kept)
        return {};
    FileProblem problem;
    const std::optional<HistoryStore> store = storeOf(joystick, &problem);
    if (!store)
        return problem;
    // Newest first: what the joystick held after each entry's write is what
    // it holds now, or what the next newer entry found before its own.
    std::optional<StickBlock> heldAfter = StickBlock{held};
    for (const StoredEntry &stored : unsettledEntries(*store, &problem)) {
        if (!stored.entry) {
            heldAfter.reset(); // what this one found is not known
            continue;
        }
        const HistoryEntry &entry = *stored.entry;
        const std::optional<bool> took =
            entry.unconfirmed && heldAfter ? writeTookEffect(entry, *heldAfter) : std::nullopt;
        if (took == false) {
            // The joystick held the same before that write as after it.
            if (FileProblem removed = store->remove(stored.sequence))
                problem = std::move(removed);
            continue;
        }
        if (took == true) {
            HistoryEntry confirmed = entry;
            confirmed.unconfirmed = false;
            if (FileProblem replaced = store->replace(stored.sequence, confirmed, joystick))
                problem = std::move(replaced);
        }
        heldAfter = entry.before;
    }
    return problem;
}

bool HistoryKeeper::awaitsSettling(const HidDeviceInfo &joystick) const
{
    FileProblem problem;
    const std::optional<HistoryStore> store = storeOf(joystick, &problem);
    if (!m_kept || !store)
        return false;
    const std::vector<StoredEntry> entries = unsettledEntries(*store, &problem);
    return std::any_of(entries.begin(), entries.end(),
                       [](const StoredEntry &stored) { return stored.entry && stored.entry->unconfirmed; });
}

std::optional<HistoryStore> HistoryKeeper::storeOf(const HidDeviceInfo &joystick, FileProblem *problem) const
{
    if (!m_directory) {
        *problem = {m_noDirectory, {}};
        return std::nullopt;
    }
    return HistoryStore(*m_directory, stickIdentity(joystick));
}
