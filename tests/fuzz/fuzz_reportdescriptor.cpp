// libFuzzer entry for the report descriptor parser. Sanitizers catch reads
// out of bounds and overflow; the checks below catch results that cannot be
// right whatever the input.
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
    return 0;
}
