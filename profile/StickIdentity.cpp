#include "StickIdentity.h"

#include "HidDeviceInfo.h"
#include "PlainText.h"

std::string stickIdentity(const HidDeviceInfo &joystick)
{
    // The hidraw node comes and goes with the stick; its serial number
    // stays, and failing one, the port it is plugged into. The name keeps
    // two sticks of different models apart in the same port.
    std::string identity = hexId(joystick.vendorId) + ":" + hexId(joystick.productId);
    if (!joystick.serialNumber.empty())
        identity += " serial " + joystick.serialNumber;
    else if (!joystick.usbPort.empty())
        identity += " port " + joystick.usbPort + " " + joystick.productName;
    else
        identity += " " + joystick.productName;
    // Printable, as an entry reads it back.
    return printable(identity);
}
