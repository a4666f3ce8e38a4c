// libFuzzer entry for the report descriptor parsers (the report lengths,
// and the input layout with the decoding of a report by it). Sanitizers
// catch reads out of bounds and overflow; the checks below catch results
// that cannot be right whatever the input.
#include "InputReports.h"
#include "ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ReportLengths lengths = parseReportLengths(data, size);

    const bool refused = lengths.fault != ReportDescriptorFault::None;
    if (refused
        && (lengths.inputReportByteLength != 0 || lengths.outputReportByteLength != 0
            || lengths.featureReportByteLength != 0 || lengths.faultOffset > size))
        std::abort();
    // A report that exists holds at least one bit after its ID byte.
    for (const std::uint32_t length :
         {lengths.inputReportByteLength, lengths.outputReportByteLength, lengths.featureReportByteLength}) {
        if (length == 1)
            std::abort();
    }
    if (featureReportByteLength(data, size) != lengths.featureReportByteLength)
        std::abort();

    const InputLayout layout = parseInputLayout(data, size);
    if (layout.fault != lengths.fault || layout.axes.size() + layout.buttons.size() > kMaxInputFields)
        std::abort();
    if (refused && (!layout.axes.empty() || !layout.buttons.empty()))
        std::abort();
    // Every field fits in the longest input report.
    const std::uint64_t inputBits = lengths.inputReportByteLength == 0 ? 0 : (lengths.inputReportByteLength - 1) * 8ull;
    for (const InputAxis &axis : layout.axes) {
        if (axis.place.bitSize == 0 || axis.place.bitSize > 32 || axis.name.empty()
            || axis.place.bitOffset + std::uint64_t{axis.place.bitSize} > inputBits)
            std::abort();
    }
    // The descriptor's own bytes as a report: a decoded value fits its field.
    const InputReading reading = decodeInputReport(layout, data, size);
    for (const InputReading::AxisValue &value : reading.axes) {
        const InputAxis &axis = layout.axes[value.axis];
        const std::int64_t span = std::int64_t{1} << axis.place.bitSize;
        if (value.value >= span || value.value < -span / 2)
            std::abort();
    }
    return 0;
}
