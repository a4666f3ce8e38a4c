#include "InputLayout.h"

#include <array>
#include <cstdio>
#include <map>

namespace {

struct NamedUsage {
    std::uint16_t usage;
    const char *name;
};

// HID Usage Tables 1.4, sections 4 (Generic Desktop) and 5 (Simulation Controls).
constexpr std::array kGenericDesktopNames{
    NamedUsage{0x30, "X"},     NamedUsage{0x31, "Y"},    NamedUsage{0x32, "Z"},      NamedUsage{0x33, "Rx"},
    NamedUsage{0x34, "Ry"},    NamedUsage{0x35, "Rz"},   NamedUsage{0x36, "Slider"}, NamedUsage{0x37, "Dial"},
    NamedUsage{0x38, "Wheel"}, NamedUsage{0x39, "Hat"},  NamedUsage{0x40, "Vx"},     NamedUsage{0x41, "Vy"},
    NamedUsage{0x42, "Vz"},    NamedUsage{0x43, "Vbrx"}, NamedUsage{0x44, "Vbry"},   NamedUsage{0x45, "Vbrz"},
    NamedUsage{0x46, "Vno"},
};
constexpr std::array kSimulationNames{
    NamedUsage{0xB0, "Aileron"},       NamedUsage{0xB1, "Aileron Trim"}, NamedUsage{0xB2, "Anti-Torque"},
    NamedUsage{0xB5, "Collective"},    NamedUsage{0xB6, "Dive Brake"},   NamedUsage{0xB8, "Elevator"},
    NamedUsage{0xB9, "Elevator Trim"}, NamedUsage{0xBA, "Rudder"},       NamedUsage{0xBB, "Throttle"},
    NamedUsage{0xBF, "Toe Brake"},     NamedUsage{0xC3, "Wing Flaps"},   NamedUsage{0xC4, "Accelerator"},
    NamedUsage{0xC5, "Brake"},         NamedUsage{0xC6, "Clutch"},       NamedUsage{0xC7, "Shifter"},
    NamedUsage{0xC8, "Steering"},      NamedUsage{0xCF, "Front Brake"},  NamedUsage{0xD0, "Rear Brake"},
};

template <std::size_t N>
const char *lookUp(const std::array<NamedUsage, N> &names, std::uint16_t usage)
{
    for (const NamedUsage &named : names) {
        if (named.usage == usage)
            return named.name;
    }
    return nullptr;
}

} // namespace

bool isAxisUsagePage(std::uint16_t page)
{
    return page == kGenericDesktopPage || page == kSimulationPage || page == kGameControlsPage;
}

std::string axisUsageName(std::uint16_t usagePage, std::uint16_t usage)
{
    const char *name = nullptr;
    if (usagePage == kGenericDesktopPage)
        name = lookUp(kGenericDesktopNames, usage);
    else if (usagePage == kSimulationPage)
        name = lookUp(kSimulationNames, usage);
    if (name != nullptr)
        return name;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04x:%04x", usagePage, usage);
    return hex;
}

void nameAxes(std::vector<InputAxis> &axes)
{
    std::map<std::string, int> seen;
    for (InputAxis &axis : axes) {
        const std::string name = axisUsageName(axis.usagePage, axis.usage);
        const int count = ++seen[name];
        axis.name = count == 1 ? name : name + "#" + std::to_string(count);
    }
}
