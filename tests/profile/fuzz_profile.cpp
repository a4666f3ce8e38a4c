// libFuzzer entry for the profile reader. Sanitizers catch reads out of
// bounds and overflow; the checks below catch results that cannot be right
// whatever the input.
#include "ProfileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ValueReading reading = readProfile(std::string_view(reinterpret_cast<const char *>(data), size));

    // Either values or the reasons there are none, never both or neither.
    if (reading.values.has_value() == !reading.problems.empty())
        std::abort();
    if (!reading.values)
        return 0;
    // Whatever is accepted is fit to write: in range, whole resolutions.
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const auto &value = reading.values->values[tableIndex(row, slot)];
            if (value && valueProblem(slot, row, *value, "given"))
                std::abort();
        }
    }
    return 0;
}
