#pragma once

// The window's record of its joystick, and the steps by which the window
// fills it: the match constants at start, the joystick as it connects.

#include "JoystickConnection.h"

#include <cstdint>
#include <string>
#include <string_view>

class HidDevice;

// The connection record. Whether a joystick is connected is told by
// `Device` alone; `FeatureLen` and `ProductName` describe the device that
// connected last and survive its unplugging.
struct t_Device {
    std::uint16_t VendorID = 0;
    std::uint16_t ProductCode1 = 0;
    std::uint16_t ProductCode2 = 0;
    std::uint8_t FeatureLen = 0; // report ID byte included
    HidDevice *Device = nullptr; // held checked out from the controller, never freed here
    std::string ProductName;     // UTF-8
};

// The joystick family's IDs, which the record is matched by.
void setMatchConstants(t_Device &record);

// Whether a HID device with these IDs is the joystick the record is for.
bool matchesJoystick(const t_Device &record, std::string_view setupClassGuid, std::uint16_t vendorId,
                     std::uint16_t productId);

// Makes `device` the record's connected joystick, at the length its frames
// go out at (connectionTo()).
void connectJoystick(t_Device &record, HidDevice *device);

// The joystick connected now, as the device operations take it.
JoystickConnection connectionOf(const t_Device &record);
