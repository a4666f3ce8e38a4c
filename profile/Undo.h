#pragma once

// What undo puts back, the same in every program: the block the joystick
// held before the newest entry of its history that reads. Putting it back
// is a write like any other, kept in the history first, so that a second
// undo returns to where the first began.

#include "HistoryStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UndoChoice {
    std::optional<HistoryEntry> entry; // whose `before` goes back; nothing when refused
    std::string refusal;               // why not, in the user's language
};

// Chooses from `entries` (newest first, as HistoryStore lists them; those
// that do not read are passed over) for a joystick that was just read to
// hold `held`. Refuses a history with no entry that reads, and an entry
// whose block the joystick holds already: putting it back would change
// nothing and leave the change the user meant to take back on the joystick.
// `joystickText` names the joystick in the refusal.
UndoChoice chooseUndo(const std::vector<StoredEntry> &entries, const ParamTable &held, std::string_view joystickText);

// What undo says as it puts back `entry`'s block.
std::string undoAnnouncement(const HistoryEntry &entry);
