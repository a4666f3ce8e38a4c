#pragma once

// The axes and buttons a HID node declares for its input reports, and what
// one input report says of them. Pure C++ like the report lengths beside it
// (ReportDescriptor.h): it reads nothing outside the buffers it is given,
// whatever the bytes say, and can be fuzzed on its own.

#include "ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Usage pages whose variable input fields are axes. Fields of other pages
// (vendor-defined ones above all, such as the joystick's own) are neither
// axes nor buttons and are stepped over.
inline constexpr std::uint16_t kGenericDesktopPage = 0x01;
inline constexpr std::uint16_t kSimulationPage = 0x02;
inline constexpr std::uint16_t kGameControlsPage = 0x05;
inline constexpr std::uint16_t kButtonPage = 0x09;

// Whether a variable input field of usage page `page` is an axis.
bool isAxisUsagePage(std::uint16_t page);

// Where a field lies: its report, and its bits counted from the first bit
// after the report ID byte (which a device that numbers no reports omits).
struct InputFieldPlace {
    std::uint8_t reportId = 0; // 0 for a device that numbers no reports
    std::uint32_t bitOffset = 0;
    std::uint8_t bitSize = 0; // 1 to 32
};

struct InputAxis {
    std::string name; // unique within its layout: "X", "Throttle", "X#2", "0001:004f"
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    // The field is two's complement when the minimum is below zero.
    std::int64_t logicalMinimum = 0;
    std::int64_t logicalMaximum = 0; // below the minimum only in a descriptor that says so
    InputFieldPlace place;
};

struct InputButton {
    std::uint16_t number = 0; // the usage on the Button page: button 1 is usage 1
    InputFieldPlace place;
};

struct InputLayout {
    std::vector<InputAxis> axes;
    std::vector<InputButton> buttons;
    bool usesReportIds = false;
    // A descriptor that is refused (see ReportDescriptorFault) declares nothing.
    ReportDescriptorFault fault = ReportDescriptorFault::None;
    std::size_t faultOffset = 0;
};

// A descriptor that declares more fields than this is cut there; no stick
// comes near it, and the fields of a hostile one stay bounded.
inline constexpr std::size_t kMaxInputFields = 1024;
// No report is longer: hidraw moves at most 16 KiB at once, so a field
// beyond this could never arrive and is not kept.
inline constexpr std::uint64_t kMaxInputReportBits = std::uint64_t{16384} * 8;

// `data` may be null when `size` is 0.
InputLayout parseInputLayout(const std::uint8_t *data, std::size_t size);

// What one input report says: the value of each axis it carries and the
// state of each button it carries, by their index in the layout. A field
// that lies beyond the bytes the report brought is left out.
struct InputReading {
    struct AxisValue {
        std::size_t axis = 0;
        std::int64_t value = 0;
        bool operator==(const AxisValue &) const = default;
    };
    struct ButtonState {
        std::size_t button = 0;
        bool down = false;
        bool operator==(const ButtonState &) const = default;
    };
    std::uint8_t reportId = 0;
    std::vector<AxisValue> axes;
    std::vector<ButtonState> buttons;
};

// `report` starts with the report ID byte, 0 for a device that numbers no
// reports (the Windows convention, which the backends follow on every
// system); `size` counts it. A report of an ID the layout does not know
// carries nothing.
InputReading decodeInputReport(const InputLayout &layout, const std::uint8_t *report, std::size_t size);

// The name of an axis usage: X, Y, Z, Rx, Ry, Rz, Slider, Dial, Wheel, Hat,
// Vx... on the Generic Desktop page, Rudder, Throttle, Brake... on the
// Simulation page; "PPPP:UUUU" in hex for a usage without one.
std::string axisUsageName(std::uint16_t usagePage, std::uint16_t usage);

// Gives every axis its usage's name, numbering the second and later axes of
// one name ("X#2") so that a name stays a key. For a layout that a system
// built from its own description of the device.
void nameAxes(std::vector<InputAxis> &axes);
