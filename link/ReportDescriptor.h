#pragma once

// The one reader of a HID report descriptor: a single walk of its items
// (DescriptorItems.h) gives a ReportDescription, which says how long each
// report is and which input fields are axes and buttons. The report lengths
// of a device and the decoder of its input reports (InputReports.h) both
// read that description. Pure C++ so that it can be fuzzed on its own;
// reads nothing outside the buffer it is given, whatever the bytes say.

#include "InputLayout.h"

#include <cstddef>
#include <cstdint>
#include <map>

// Why a descriptor was refused. The kernel refuses the same faults, so a
// device that reached hidraw should never show one; a refused descriptor
// yields no lengths and no fields, as when Windows cannot obtain a device's
// capabilities.
enum class ReportDescriptorFault : std::uint8_t {
    None,
    TruncatedItem,        // an item's data runs past the end of the descriptor
    ReportIdOutOfRange,   // Report ID 0, or above 255
    PushOverflow,         // Push nested deeper than kReportDescriptorPushDepth
    PopUnderflow,         // Pop without a Push
    UnbalancedCollection, // End Collection without Collection, or one left open
};

// Push items nest deeper than any real device needs long before this.
inline constexpr std::size_t kReportDescriptorPushDepth = 16;

// Report lengths as Windows puts them in HIDP_CAPS: for each direction, the
// longest report in bytes plus one byte for the report ID, which counts
// even when the device numbers no reports.
struct ReportLengths {
    // Byte lengths, report ID included; 0 when there is no such report, and
    // UINT32_MAX when the descriptor declares more than that.
    std::uint32_t inputReportByteLength = 0;
    std::uint32_t outputReportByteLength = 0;
    std::uint32_t featureReportByteLength = 0;
    // Each numbered feature report's own length, report ID included; empty
    // for a device that numbers no reports.
    std::map<std::uint8_t, std::uint32_t> featureReportLengths;
};

struct ReportDescription {
    ReportLengths lengths;
    // The variable data fields of the input reports that are axes (the
    // pages of isAxisUsagePage) or buttons, and whether the reports are
    // numbered. A field's logical range follows descriptor::logicalValue.
    InputLayout input;

    // With a fault, lengths and input are empty.
    ReportDescriptorFault fault = ReportDescriptorFault::None;
    std::size_t faultOffset = 0; // where the offending item starts
};

// `data` may be null when `size` is 0.
ReportDescription parseReportDescriptor(const std::uint8_t *data, std::size_t size);

// The input layout alone, empty for a refused descriptor.
InputLayout parseInputLayout(const std::uint8_t *data, std::size_t size);

// A short English phrase, e.g. "truncated item"; translated() gives it in
// the user's language.
const char *describeReportDescriptorFault(ReportDescriptorFault fault);
