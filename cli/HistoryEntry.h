#pragma once

// One entry of the history that qorvanectl keeps of what it overwrote: the
// block a joystick held just before a command wrote to it. An entry is a
// profile document, so that `load` takes it and a user can read it, with a
// "history" object beside the axes:
//   "history": {"time": "2026-12-12T17:28:13Z",
//               "command": "qorvanectl set x.dz-low=2.5",
//               "stick": "11c0:5606 serial 0042",
//               "block": "17001e..."}
// The axes show the values as the window's editors would, which puts a byte
// outside their range at the range's end; "block" keeps the 24 bytes
// themselves, in the order of the wire, so that putting an entry back
// restores exactly what the joystick held.

#include "ParamBlock.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HidDeviceInfo;

struct HistoryEntry {
    std::string time;        // UTC, as utcTimeText() writes it
    std::string commandLine; // the command that was about to write
    std::string stick;       // the joystick's stickIdentity()
    bool calibrated = false;
    ParamTable table{};

    bool operator==(const HistoryEntry &) const = default;
};

// The entry as a file's content, ending in a newline. `joystick` fills the
// profile's description of the joystick.
std::string historyEntryDocument(const HistoryEntry &entry, const HidDeviceInfo &joystick);

// Takes any bytes. Nothing, with the reason in *problem, unless the text is
// a profile whose "history" object is whole and whose axes show exactly the
// bytes of its "block".
std::optional<HistoryEntry> readHistoryEntry(std::string_view text, std::string *problem);

// Text that `history` and `undo` print from an entry, which anyone with the
// user's rights may have edited: control characters become '?', so that an
// entry cannot move the cursor or recolour the terminal.
std::string printable(std::string text);

// "2026-12-12T17:28:13Z"
std::string utcTimeText(std::chrono::system_clock::time_point time);

// The command as a user would type it again: "qorvanectl set x.dz-low=2.5",
// with a word that the shell would split or expand put in single quotes,
// and a control character in it shown as '?'.
std::string commandLineText(const std::vector<std::string> &arguments);
