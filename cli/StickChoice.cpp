#include "StickChoice.h"

#include "CommandFailure.h"
#include "DeviceFilter.h"
#include "PlainText.h"
#include "TextOutput.h"

#include <filesystem>
#include <system_error>

namespace {

// The same node under another name (a symlink in /dev/hidraw/by-id, say)
// is the same joystick.
bool samePath(const std::string &given, const std::string &listed)
{
    if (given == listed)
        return true;
    std::error_code code;
    return std::filesystem::equivalent(given, listed, code) && !code;
}

// Node, serial number and port each name a joystick: the node as long as
// it stays plugged in, the serial number wherever it is plugged in (when
// it has one), the port whatever stick is in it.
bool namesJoystick(const std::string &given, const HidDeviceInfo &joystick)
{
    return samePath(given, joystick.path) || (!joystick.serialNumber.empty() && given == joystick.serialNumber)
           || (!joystick.usbPort.empty() && given == joystick.usbPort);
}

std::string joystickList(const std::vector<HidDeviceInfo> &joysticks)
{
    std::string list;
    for (const HidDeviceInfo &joystick : joysticks)
        list += "\n  " + describeJoystick(joystick);
    return list;
}

std::string noJoystickPluggedIn()
{
    return noJoystickFound() + "; is it plugged in?";
}

} // namespace

std::vector<HidDeviceInfo> connectedJoysticks(const HidBackend &backend)
{
    return matchingJoysticks(backend.devices());
}

std::string noJoystickFound()
{
    return "no joystick found (vendor " + hexId(kJoystickVendorId) + ", product 5606 or 5607)";
}

HidDeviceInfo selectJoystick(const HidBackend &backend, const std::string &device)
{
    const std::vector<HidDeviceInfo> joysticks = connectedJoysticks(backend);
    if (!device.empty()) {
        std::vector<HidDeviceInfo> named;
        for (const HidDeviceInfo &joystick : joysticks) {
            if (namesJoystick(device, joystick))
                named.push_back(joystick);
        }
        if (named.size() == 1)
            return named.front();
        if (named.size() > 1) {
            throw badInput("--device " + device + " names several joysticks; nothing was sent. The joysticks are:"
                           + joystickList(joysticks));
        }
        if (joysticks.empty())
            throw failed("no joystick is " + device + "; " + noJoystickPluggedIn());
        throw failed("no joystick is " + device + "; the joysticks are:" + joystickList(joysticks));
    }
    if (joysticks.empty())
        throw failed(noJoystickPluggedIn());
    if (joysticks.size() > 1) {
        throw badInput("several joysticks are connected; choose one with --device NODE, SERIAL or PORT:"
                       + joystickList(joysticks));
    }
    return joysticks.front();
}
