#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HidDeviceInfo;

// The joystick family: vendor 0x11C0, and a product ID that, XOR 0xA534,
// gives one of two stored codes (product IDs 0x5606 and 0x5607).
inline constexpr std::uint16_t kJoystickVendorId = 0x11C0;
inline constexpr std::uint16_t kProductCodeMask = 0xA534;
inline constexpr std::uint16_t kProductCode1 = 0xF332;
inline constexpr std::uint16_t kProductCode2 = 0xF333;

// What a joystick is told by: its vendor, and the two codes that its
// product ID may give XOR kProductCodeMask.
struct JoystickIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productCode1 = 0;
    std::uint16_t productCode2 = 0;
};
inline constexpr JoystickIds kJoystickFamily{kJoystickVendorId, kProductCode1, kProductCode2};

// Only the ASCII letters change; Windows reports the GUID in either case.
std::string upperCaseAscii(std::string_view text);

bool isHidSetupClass(std::string_view setupClassGuid);
// Whether a HID device with these IDs is a joystick that `ids` tell.
bool matchesJoystickIds(const JoystickIds &ids, std::string_view setupClassGuid, std::uint16_t vendorId,
                        std::uint16_t productId);

// Whether the node can carry the joystick's settings: its report descriptor
// declares feature report 0x59, or could not be read (then nothing speaks
// against it). A stick's other HID interfaces, and on Windows its other
// top-level collections, pass the filter above with the same IDs and name
// but have no such report; talking to them is talking to no one.
bool isConfigurationNode(const HidDeviceInfo &device);

// The joysticks among `devices`, in their order: the window's filter and
// the configuration node's rule.
std::vector<HidDeviceInfo> matchingJoysticks(const std::vector<HidDeviceInfo> &devices);

// Every node of the stick that `joystick` (its configuration node) belongs
// to, among `devices`, in their order, `joystick` included: the nodes that
// pass the window's filter and share its serial number, else its port.
// Where both nodes know their port it must match too, since cheap sticks
// may share one serial number. Without serial and port the node stands alone.
std::vector<HidDeviceInfo> nodesOfStick(const std::vector<HidDeviceInfo> &devices, const HidDeviceInfo &joystick);
