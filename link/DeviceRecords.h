#pragma once

#include <cstdint>
#include <string>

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
