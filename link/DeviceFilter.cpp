#include "DeviceFilter.h"

#include "FrameFormat.h"
#include "HidBackend.h"

std::string upperCaseAscii(std::string_view text)
{
    std::string upper(text);
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

bool isHidSetupClass(std::string_view setupClassGuid)
{
    return upperCaseAscii(setupClassGuid) == upperCaseAscii(kHidSetupClassGuid);
}

bool matchesJoystickIds(const JoystickIds &ids, std::string_view setupClassGuid, std::uint16_t vendorId,
                        std::uint16_t productId)
{
    if (!isHidSetupClass(setupClassGuid))
        return false;
    if (vendorId != ids.vendorId)
        return false;
    const auto code = static_cast<std::uint16_t>(productId ^ kProductCodeMask);
    return code == ids.productCode1 || code == ids.productCode2;
}

bool isConfigurationNode(const HidDeviceInfo &device)
{
    return !device.featureReportIds || device.featureReportIds->count(kReportId) != 0;
}

std::vector<HidDeviceInfo> matchingJoysticks(const std::vector<HidDeviceInfo> &devices)
{
    std::vector<HidDeviceInfo> joysticks;
    for (const HidDeviceInfo &device : devices) {
        if (matchesJoystickIds(kJoystickFamily, device.setupClassGuid, device.vendorId, device.productId)
            && isConfigurationNode(device))
            joysticks.push_back(device);
    }
    return joysticks;
}

std::vector<HidDeviceInfo> nodesOfStick(const std::vector<HidDeviceInfo> &devices, const HidDeviceInfo &joystick)
{
    auto sameStick = [&joystick](const HidDeviceInfo &node) {
        if (node.instanceKey == joystick.instanceKey && node.path == joystick.path)
            return true;
        const bool portsKnown = !joystick.usbPort.empty() && !node.usbPort.empty();
        if (!joystick.serialNumber.empty())
            return node.serialNumber == joystick.serialNumber && (!portsKnown || node.usbPort == joystick.usbPort);
        return portsKnown && node.usbPort == joystick.usbPort;
    };
    std::vector<HidDeviceInfo> nodes;
    bool joystickListed = false;
    for (const HidDeviceInfo &device : devices) {
        if (matchesJoystickIds(kJoystickFamily, device.setupClassGuid, device.vendorId, device.productId)
            && sameStick(device)) {
            joystickListed = joystickListed || device.path == joystick.path;
            nodes.push_back(device);
        }
    }
    if (!joystickListed)
        nodes.insert(nodes.begin(), joystick);
    return nodes;
}
