#include "JoystickConnection.h"

#include "HidDevice.h"

JoystickConnection connectionTo(HidDevice &device)
{
    return {&device, static_cast<std::uint8_t>(device.GetCaps().FeatureReportByteLength & 0xFFu)};
}
