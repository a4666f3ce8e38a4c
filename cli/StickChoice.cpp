#include "StickChoice.h"

#include "CommandFailure.h"
#include "DeviceFilter.h"
#include "PlainText.h"
#include "TextOutput.h"
#include "Translation.h"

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
    // TRANSLATORS: %1 says that no joystick was found, and which.
    return withArguments(translated("%1; is it plugged in?"), {noJoystickFound()});
}

std::string productId(std::uint16_t productCode)
{
    return hexId(static_cast<std::uint16_t>(productCode ^ kProductCodeMask));
}

} // namespace

std::vector<HidDeviceInfo> connectedJoysticks(const HidBackend &backend)
{
    return matchingJoysticks(backend.devices());
}

std::vector<ListedJoystick> listedJoysticks(const HidBackend &backend)
{
    std::vector<ListedJoystick> listed;
    for (const HidDeviceInfo &joystick : connectedJoysticks(backend))
        listed.push_back({joystick, backend.checkAccess(joystick)});
    return listed;
}

std::string noJoystickFound()
{
    // TRANSLATORS: %1 is the joysticks' USB vendor ID, %2 and %3 their two product IDs.
    return withArguments(translated("no joystick found (vendor %1, product %2 or %3)"),
                         {hexId(kJoystickVendorId), productId(kProductCode1), productId(kProductCode2)});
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
            const std::string several =
                // TRANSLATORS: %1 is what was given after --device: a device node, serial number or USB port.
                // The joysticks are listed after the colon, a line each.
                translated("--device %1 names several joysticks; nothing was sent. The joysticks are:");
            throw badInput(withArguments(several, {device}) + joystickList(joysticks));
        }
        if (joysticks.empty()) {
            // TRANSLATORS: %1 is what was given after --device: a device node, serial number or USB port. No
            // joystick matches it: none has that node, serial number or port. %2 says that no joystick was
            // found at all.
            throw failed(withArguments(translated("no joystick is %1; %2"), {device, noJoystickPluggedIn()}));
        }
        // TRANSLATORS: %1 is what was given after --device: a device node, serial number or USB port. No
        // joystick matches it: none has that node, serial number or port. The joysticks that are there are
        // listed after the colon, a line each.
        throw failed(withArguments(translated("no joystick is %1; the joysticks are:"), {device})
                     + joystickList(joysticks));
    }
    if (joysticks.empty())
        throw failed(noJoystickPluggedIn());
    if (joysticks.size() > 1) {
        // TRANSLATORS: NODE, SERIAL and PORT are what --device takes: a device node, a serial number or a USB
        // port. The joysticks are listed after the colon, a line each.
        throw badInput(translated("several joysticks are connected; choose one with --device NODE, SERIAL or PORT:")
                       + joystickList(joysticks));
    }
    return joysticks.front();
}
