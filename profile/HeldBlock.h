#pragma once

// What a program that writes without reading first (the window) knows its
// joystick holds: the block it last read over this connection, and its own
// writes since. A newer entry of another Qorvane program knows better, as
// entries keep the block their command wrote. A write by a program that
// keeps no history cannot be known.

#include "HistoryStore.h"

#include <cstdint>
#include <optional>

class HeldBlock {
public:
    struct Held {
        StickBlock block;
        bool calibrated = false;
    };

    // A new connection: nothing is known until its read.
    void forget();

    // The joystick holds `block` now, and `sequence` is the number of the
    // newest entry of its history now. Told while holding the joystick, so
    // that no other program's write comes between the two.
    void learn(const StickBlock &block, bool calibrated, std::uint64_t sequence);

    // What the joystick holds, given the newest entry of its history: the
    // block that entry's command wrote when it was made since the last
    // learn(), or else the block learnt. Nothing when nothing was
    // learnt this connection, or the newest entry since does not say for
    // sure what it wrote (damaged, of an earlier version, or unconfirmed).
    std::optional<Held> now(const std::optional<StoredEntry> &newest) const;

    // What was learnt last, with no look at the history.
    const std::optional<Held> &learnt() const { return m_learnt; }

private:
    std::optional<Held> m_learnt;
    std::uint64_t m_sequence = 0;
};
