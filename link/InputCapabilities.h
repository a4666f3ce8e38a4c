#pragma once

// The input layout of a HID node as Windows describes it: hid.dll hands out
// capabilities (HIDP_VALUE_CAPS, HIDP_BUTTON_CAPS) instead of the report
// descriptor, and this turns them into the same InputLayout that the
// descriptor's description holds on Linux (ReportDescription::input), so
// that one decoder (decodeInputReport) reads the reports on every system:
// one order of the axes, one logical range rule (descriptor::logicalValue),
// and the same fields left out.
//
// A layout is built here rather than a report descriptor rebuilt from the
// capabilities: a descriptor would have to invent items the capabilities do
// not carry (padding, the size of each item, the collections), and the
// parser would then read back what was invented. The capabilities say
// everything the layout needs but where each field lies, which the Windows
// side finds out from hid.dll itself (WindowsHidInput.cpp).
//
// Plain C++, so that it is tested on every system with capabilities made
// by hand; what hid.dll says is never trusted to be sane.

#include "InputLayout.h"

#include <cstdint>
#include <optional>
#include <vector>

// One input capability, a value's or a button's, with the members of
// HIDP_VALUE_CAPS and HIDP_BUTTON_CAPS that decoding needs.
struct InputCapability {
    std::uint8_t reportId = 0;
    std::uint16_t usagePage = 0;
    // A single usage has usageMin == usageMax and isRange false.
    std::uint16_t usageMin = 0;
    std::uint16_t usageMax = 0;
    bool isRange = false;
    // The main item's flags (BitField): whether it is constant, an array...
    std::uint16_t bitField = 0;
    // A button capability's fields are one bit each, over 0 to 1.
    std::uint16_t bitSize = 0;
    // Fields of a single usage (a "usage value array" when above 1); a
    // range has one field per usage.
    std::uint16_t reportCount = 1;
    // As hid.dll gives them: sign-extended from the items, whatever the
    // minimum (25 FF comes out as -1).
    std::int32_t logicalMin = 0;
    std::int32_t logicalMax = 0;
    // NotRange.DataIndex, or Range.DataIndexMin: hid.dll numbers the fields
    // in the order it meets them in the descriptor.
    std::uint16_t dataIndex = 0;
    // Where the first field lies, from the first bit after the report ID
    // byte; unknown when hid.dll would not say, and then it is left out.
    std::optional<std::uint32_t> firstBitOffset;
};

// The axes in the descriptor's order: the reports in the order their first
// fields come (by data index), and within a report by place, which is the
// order of declaration. Capabilities of another page, constant or array
// fields, fields wider than 32 bits and fields beyond the longest report
// are left out, as the descriptor parser leaves them out.
InputLayout inputLayoutFromCapabilities(const std::vector<InputCapability> &capabilities);
