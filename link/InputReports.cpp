#include "InputReports.h"

#include "DescriptorItems.h"

namespace {

// Reads `bits` bits (at most 32) from `offset` on, least significant first,
// as HID packs them. The caller has checked that they lie within `data`.
std::uint32_t readBits(const std::uint8_t *data, std::uint32_t offset, unsigned bits)
{
    std::uint64_t gathered = 0;
    const std::uint32_t firstByte = offset / 8;
    const std::uint32_t lastByte = (offset + bits - 1) / 8;
    for (std::uint32_t byte = lastByte + 1; byte > firstByte; --byte)
        gathered = (gathered << 8) | data[byte - 1];
    gathered >>= offset % 8;
    const std::uint64_t mask = bits >= 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint32_t>(gathered & mask);
}

bool fits(const InputFieldPlace &place, std::size_t dataBytes)
{
    return std::uint64_t{place.bitOffset} + place.bitSize <= std::uint64_t{dataBytes} * 8;
}

} // namespace

InputReading decodeInputReport(const InputLayout &layout, const std::uint8_t *report, std::size_t size)
{
    InputReading reading;
    if (report == nullptr || size == 0)
        return reading;
    reading.reportId = report[0];
    // A device that numbers no reports sends every field in report 0.
    const std::uint8_t id = layout.usesReportIds ? report[0] : 0;
    const std::uint8_t *fields = report + 1;
    const std::size_t dataBytes = size - 1;
    for (std::size_t index = 0; index < layout.axes.size(); ++index) {
        const InputAxis &axis = layout.axes[index];
        if (axis.place.reportId != id || !fits(axis.place, dataBytes))
            continue;
        const std::uint32_t raw = readBits(fields, axis.place.bitOffset, axis.place.bitSize);
        reading.axes.push_back({index, descriptor::logicalValue(raw, axis.place.bitSize, axis.logicalMinimum)});
    }
    for (std::size_t index = 0; index < layout.buttons.size(); ++index) {
        const InputButton &button = layout.buttons[index];
        if (button.place.reportId != id || !fits(button.place, dataBytes))
            continue;
        reading.buttons.push_back({index, readBits(fields, button.place.bitOffset, button.place.bitSize) != 0});
    }
    return reading;
}
