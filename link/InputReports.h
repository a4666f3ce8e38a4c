#pragma once

// What one input report says of the axes and buttons of a layout
// (InputLayout.h), which parseInputLayout (ReportDescriptor.h) finds in a
// descriptor and HidInputReader::layout() gives for an open node. Pure C++
// like the parser: it reads nothing outside the buffer it is given,
// whatever the bytes say, and can be fuzzed on its own.

#include "InputLayout.h"
#include "ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The value of each axis a report carries and the state of each button it
// carries, by their index in the layout. A field that lies beyond the bytes
// the report brought is left out.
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
// carries nothing. An axis's value follows the logical range rule
// (descriptor::logicalValue): signed when its minimum is below zero.
InputReading decodeInputReport(const InputLayout &layout, const std::uint8_t *report, std::size_t size);
