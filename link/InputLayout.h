#pragma once

// The axes and buttons of a HID node's input reports, and where each lies:
// what the report descriptor parser (ReportDescriptor.h) finds on Linux and
// the capabilities builder (InputCapabilities.h) makes of hid.dll's
// capabilities on Windows, and what the decoder (InputReports.h) reads.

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
    std::vector<InputAxis> axes; // in the descriptor's order
    std::vector<InputButton> buttons;
    bool usesReportIds = false;
};

// A descriptor that declares more fields than this is cut there; no stick
// comes near it, and the fields of a hostile one stay bounded.
inline constexpr std::size_t kMaxInputFields = 1024;
// No report is longer: hidraw moves at most 16 KiB at once, so a field
// beyond this could never arrive and is not kept.
inline constexpr std::uint64_t kMaxInputReportBits = std::uint64_t{16384} * 8;

// The name of an axis usage: X, Y, Z, Rx, Ry, Rz, Slider, Dial, Wheel, Hat,
// Vx... on the Generic Desktop page, Rudder, Throttle, Brake... on the
// Simulation page; "PPPP:UUUU" in hex for a usage without one.
std::string axisUsageName(std::uint16_t usagePage, std::uint16_t usage);

// Gives every axis its usage's name, numbering the second and later axes of
// one name ("X#2") so that a name stays a key.
void nameAxes(std::vector<InputAxis> &axes);
