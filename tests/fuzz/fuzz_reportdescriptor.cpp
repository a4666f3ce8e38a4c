// libFuzzer entry for the report descriptor parser, and the decoding of a
// report by the layout it finds. Sanitizers catch reads out of bounds and
// overflow; the checks below catch results that cannot be right whatever
// the input.
#include "InputReports.h"
#include "ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ReportDescription description = parseReportDescriptor(data, size);
    const ReportLengths &lengths = description.lengths;
    const InputLayout &layout = description.input;

    if (description.fault != ReportDescriptorFault::None
        && (lengths.inputReportByteLength != 0 || lengths.outputReportByteLength != 0
            || lengths.featureReportByteLength != 0 || !lengths.featureReportLengths.empty() || !layout.axes.empty()
            || !layout.buttons.empty() || description.faultOffset > size))
        std::abort();
    // A report that exists holds at least one bit after its ID byte.
    for (const std::uint32_t length :
         {lengths.inputReportByteLength, lengths.outputReportByteLength, lengths.featureReportByteLength}) {
        if (length == 1)
            std::abort();
    }
    for (const auto &[id, length] : lengths.featureReportLengths) {
        if (id == 0 || length < 2 || length > lengths.featureReportByteLength)
            std::abort();
    }
    if (layout.axes.size() + layout.buttons.size() > kMaxInputFields)
        std::abort();
    // Every field fits in the longest input report.
    const std::uint64_t inputBits = lengths.inputReportByteLength == 0 ? 0 : (lengths.inputReportByteLength - 1) * 8ull;
    for (const InputAxis &axis : layout.axes) {
        if (axis.place.bitSize == 0 || axis.place.bitSize > 32 || axis.name.empty()
            || axis.place.bitOffset + std::uint64_t{axis.place.bitSize} > inputBits)
            std::abort();
    }
    // The descriptor's own bytes as a report: a decoded value fits its
    // field, read signed exactly when the axis's minimum is negative.
    const InputReading reading = decodeInputReport(layout, data, size);
    for (const InputReading::AxisValue &value : reading.axes) {
        const InputAxis &axis = layout.axes[value.axis];
        const std::int64_t span = std::int64_t{1} << axis.place.bitSize;
        const bool signedField = axis.logicalMinimum < 0;
        if (value.value >= (signedField ? span / 2 : span) || value.value < (signedField ? -span / 2 : 0))
            std::abort();
    }
    return 0;
}
