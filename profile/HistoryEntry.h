#pragma once

// One entry of the history that Qorvane's programs keep of what they
// overwrote: the block a joystick held just before a command wrote to it,
// and the block that command wrote. An entry is a profile document, so that
// `load` takes it and a user can read it, with a "history" object beside
// the axes:
//   "history": {"time": "2026-12-12T17:28:13Z",
//               "command": "qorvanectl set x.dz-low=2.5",
//               "stick": "11c0:5606 serial 0042",
//               "block": "17001e...",
//               "written": "19001e..."}
// The axes show the values of "block" as the window's editors would, which
// puts a byte outside their range at the range's end; "block" keeps the 24
// bytes themselves, in the order of the wire, so that putting an entry back
// restores exactly what the joystick held. Either block may be "defaults":
// the stick's own defaults, which the restore-defaults command brings back
// and nobody read; the axes of such an entry are empty. Entries of earlier
// versions have no "written".
//
// An entry is written before the frame goes out, with "unconfirmed": true
// in its "history", and loses the mark once the joystick has taken the
// frame. An entry that keeps it is one whose frame went out as the stick
// left: the next read of that stick tells whether it took the frame.

#include "ParamBlock.h"

#include <optional>
#include <string>
#include <string_view>

struct HidDeviceInfo;

// A block as the history knows it: its 24 bytes, or the stick's defaults.
struct StickBlock {
    std::optional<ParamTable> bytes; // nothing: the stick's defaults

    static StickBlock defaults() { return {}; }
    bool isDefaults() const { return !bytes; }
    bool operator==(const StickBlock &) const = default;
};

struct HistoryEntry {
    std::string time;    // UTC, as utcTimeText() writes it
    std::string command; // what was about to write: "qorvanectl set x.dz-low=2.5", "Qorvane window: Default"
    std::string stick;   // the joystick's stickIdentity()
    bool calibrated = false;
    StickBlock before;                 // what the joystick held
    std::optional<StickBlock> written; // what the command wrote; not known in entries of earlier versions
    bool unconfirmed = false;          // whether the joystick took `written` is not known yet

    bool operator==(const HistoryEntry &) const = default;
};

// The entry as a file's content, ending in a newline. `joystick` fills the
// profile's description of the joystick.
std::string historyEntryDocument(const HistoryEntry &entry, const HidDeviceInfo &joystick);

// Takes any bytes. Nothing, with the reason in *problem, unless the text is
// a profile whose "history" object is whole and whose axes show exactly the
// bytes of its "block" (none for "defaults").
std::optional<HistoryEntry> readHistoryEntry(std::string_view text, std::string *problem);

// Whether the write of an unconfirmed `entry` took, judged from what the
// joystick held after it: yes when it holds what was written (for the
// defaults, when it no longer holds what it held before), no otherwise;
// nothing when the two cannot be compared (the defaults on both sides, or
// an entry that does not say what it wrote).
std::optional<bool> writeTookEffect(const HistoryEntry &entry, const StickBlock &heldAfter);
