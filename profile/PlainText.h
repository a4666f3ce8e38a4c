#pragma once

// Small pieces of text that Qorvane's files and messages share: IDs as
// they are written, times as the history dates its entries, and text from
// a file made safe to show on a terminal.

#include <chrono>
#include <cstdint>
#include <string>

// "11c0"
std::string hexId(std::uint16_t id);

// "2026-12-12T17:28:13Z"
std::string utcTimeText(std::chrono::system_clock::time_point time);

// Text that is shown from a file or from the command line, which anyone
// with the user's rights may have written: control characters become '?',
// so that it cannot move the cursor or recolour the terminal.
std::string printable(std::string text);
