/*
 * Picks the joystick a command works on from the backend's devices, narrowed by
 * matchingJoysticks(). A given path is compared with each candidate until one matches; without a
 * path there must be exactly one candidate. Other outcomes throw, and the message describes the
 * candidates where there are any.
 */
#include "JoystickSelection.h"

#include "CommandFailure.h"
#include "DeviceFilter.h"
#include "ProfileWriter.h"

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
    // The error_code overload makes a path that does not exist count as no match, where the other
    // overload would throw.
    return std::filesystem::equivalent(given, listed, code) && !code;
}

std::string noJoystickText()
{
    return "no joystick found (vendor " + hexId(kJoystickVendorId) + ", product 5606 or 5607); is it plugged in?";
}

} // namespace

std::string describeJoystick(const HidDeviceInfo &joystick)
{
    const std::string name = joystick.productName.empty() ? "unnamed joystick" : joystick.productName;
    return name + " (" + hexId(joystick.vendorId) + ":" + hexId(joystick.productId) + ") at " + joystick.path;
}

HidDeviceInfo selectJoystick(const HidBackend &backend, const std::string &devicePath)
{
    const std::vector<HidDeviceInfo> joysticks = matchingJoysticks(backend.devices());
    if (!devicePath.empty()) {
        // Only the matching joysticks are searched, so the path of some other HID device is
        // refused too.
        for (const HidDeviceInfo &joystick : joysticks) {
            if (samePath(devicePath, joystick.path))
                return joystick;
        }
        std::string message = "no joystick at " + devicePath;
        if (joysticks.empty()) {
            message += "; " + noJoystickText();
        } else {
            message += "; the joysticks are:";
            for (const HidDeviceInfo &joystick : joysticks)
                message += "\n  " + describeJoystick(joystick);
        }
        throw failed(message);
    }
    if (joysticks.empty())
        throw failed(noJoystickText());
    if (joysticks.size() > 1) {
        std::string message = "several joysticks are connected; choose one with --device PATH:";
        for (const HidDeviceInfo &joystick : joysticks)
            message += "\n  " + describeJoystick(joystick);
        // badInput and not failed, because the user can settle this by naming a path.
        throw badInput(message);
    }
    return joysticks.front();
}
