#pragma once

// The emulator's state as a small text file that a test (or a curious
// developer) can read while the front-end runs. One "key value" pair a line:
//
//   mode joystick|bootloader|gone
//   identity 11c0:5608 Qorvane Test Joystick Bootloader
//   reports 59:129 5a:201  (feature reports declared: ID, length with the ID)
//   flags 01
//   table 02 02 04 00 ... (24 bytes, row after row)
//   codes 0010 0012 0011   (command codes received, in order)
//   violations 0
//   violation <text>       (one line per protocol violation)
//   other-interface-requests 0 (feature requests that reached the joystick-only interface)
//
// The file is replaced atomically, so a reader never sees half of it.

#include "JoystickEmulator.h"

#include <string>

bool writeEmulatorState(const std::string &path, const JoystickEmulator &joystick, int otherInterfaceRequests,
                        std::string *error);
