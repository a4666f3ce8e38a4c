#pragma once

// How Qorvane names a joystick in the files it writes: by its IDs, and in
// the history by what tells it from others and stays while it is unplugged.

#include <string>

struct HidDeviceInfo;

// Its serial number where it has one ("11c0:5606 serial 0042"), else its
// USB port and name ("11c0:5606 port 1-2.3 Qorvane Test Joystick"), else
// its name alone. Its history is kept under this name, by the window and
// qorvanectl alike.
std::string stickIdentity(const HidDeviceInfo &joystick);
