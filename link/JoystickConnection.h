#pragma once

#include <cstdint>

class HidDevice;

// An open joystick as the device operations talk to it: the device, and
// the length every frame goes out at, report ID included.
struct JoystickConnection {
    HidDevice *device = nullptr; // none: nothing is sent
    std::uint8_t featureLength = 0;
};

// The connection to `device`, at the low byte of its longest feature report
// length, as the window has always sent its frames.
JoystickConnection connectionTo(HidDevice &device);
