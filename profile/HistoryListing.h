#pragma once

// A joystick's history as its programs list it: each entry with what its
// write changed, worked out from the blocks around it, and in a line of
// text ("x.dz-low 2.3 -> 2.5, rudder.resolution 12 -> 10 and 4 more").

#include "HistoryStore.h"
#include "ParamValues.h"

#include <string>
#include <vector>

struct ListedEntry {
    StoredEntry stored; // one that reads
    // Empty when a side is the joystick's own defaults, whose bytes no
    // one read; `defaults` then says which.
    std::vector<ValueChange> changes;
    const char *defaults = nullptr; // "before", "after"
};

// `entries` newest first, every one of them read; `now` what the joystick
// holds now. What the write of an entry left on the joystick, when the
// entry does not say (an entry of an earlier version, or the defaults
// restored), is the next entry's block, or for the newest `now`; a write in
// between by a program that keeps no history is counted with this one.
std::vector<ListedEntry> listedEntries(const std::vector<StoredEntry> &entries, const StickBlock &now);

// Whether what the newest of `entries` (read, newest first; at least one)
// changed shows only in what the joystick holds now.
bool listingNeedsTheJoystick(const std::vector<StoredEntry> &entries);

// What the entry's write changed, in a line: the first few changes and how
// many more, or that a side was the joystick's own defaults.
std::string changesText(const ListedEntry &item);

// The same, first saying so of an entry whose write the joystick may not
// have taken.
std::string changesSummary(const ListedEntry &item);
