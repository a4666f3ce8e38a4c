#include "HeldBlock.h"

void HeldBlock::forget()
{
    m_learnt.reset();
    m_sequence = 0;
}

void HeldBlock::learn(const StickBlock &block, bool calibrated, std::uint64_t sequence)
{
    m_learnt = Held{block, calibrated};
    m_sequence = sequence;
}

std::optional<HeldBlock::Held> HeldBlock::now(const std::optional<StoredEntry> &newest) const
{
    if (!m_learnt)
        return std::nullopt;
    if (!newest || newest->sequence <= m_sequence)
        return m_learnt;
    // Another program wrote since. Its entry tells what, unless it is
    // damaged or of an earlier version, which does not say what its command
    // wrote; an older entry is out of date either way.
    // One whose frame may not have reached the joystick says nothing sure.
    const std::optional<HistoryEntry> &entry = newest->entry;
    if (!entry || !entry->written || entry->unconfirmed)
        return std::nullopt;
    return Held{*entry->written, entry->calibrated};
}
