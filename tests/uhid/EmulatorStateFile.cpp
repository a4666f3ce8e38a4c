/*
 * Turns the emulator's state into text and swaps it in for the previous state file.
 * writeEmulatorState() has render() build the whole text in memory, writes that to a temporary
 * file beside the target, and renames it over the target only once the write has succeeded.
 */
#include "EmulatorStateFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const char *modeName(JoystickEmulator::Mode mode)
{
    switch (mode) {
    case JoystickEmulator::Mode::Joystick:
        return "joystick";
    case JoystickEmulator::Mode::Bootloader:
        return "bootloader";
    case JoystickEmulator::Mode::Gone:
        return "gone";
    }
    return "unknown";
}

// Lowercase, padded with zeros to at least width digits: hex(0x10, 4) gives 0010. A larger value
// is not cut to the width.
std::string hex(unsigned value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", width, value);
    return text;
}

std::string render(const JoystickEmulator &joystick, int otherInterfaceRequests)
{
    std::ostringstream out;
    const JoystickEmulator::Identity &identity = joystick.identity();
    out << "mode " << modeName(joystick.mode()) << '\n';
    out << "identity " << hex(identity.vendorId, 4) << ':' << hex(identity.productId, 4) << ' ' << identity.name
        << '\n';
    out << "reports";
    for (const JoystickEmulator::FeatureReport &report : joystick.featureReports())
        out << ' ' << hex(report.id, 2) << ':' << report.length;
    out << '\n';
    out << "flags " << hex(joystick.block().flags, 2) << '\n';
    out << "table";
    for (std::uint8_t byte : joystick.block().table)
        out << ' ' << hex(byte, 2);
    out << "\ncodes";
    for (std::uint16_t code : joystick.receivedCodes())
        out << ' ' << hex(code, 4);
    // The leading newline ends the codes line. The count is written even when it is 0 and no
    // violation lines follow.
    out << "\nviolations " << joystick.violations().size() << '\n';
    for (const std::string &violation : joystick.violations())
        out << "violation " << violation << '\n';
    out << "other-interface-requests " << otherInterfaceRequests << '\n';
    return out.str();
}

} // namespace

bool writeEmulatorState(const std::string &path, const JoystickEmulator &joystick, int otherInterfaceRequests,
                        std::string *error)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << render(joystick, otherInterfaceRequests);
        // Closing flushes what is still buffered, so a disk that fills up at this point shows in
        // the check below; the destructor would hide it.
        file.close();
        if (!file) {
            *error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "rename " + temporary + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
