#include "FrameFormat.h"

#include <algorithm>

void clearFrame(FrameBuffer &buf)
{
    std::fill_n(buf.begin(), kFrameSize, std::uint8_t{0});
}

void writeFrameHeader(FrameBuffer &buf, std::uint16_t code, std::uint8_t group)
{
    buf[kReportIdOffset] = kReportId;
    buf[kMarkerOffset] = kMarker;
    buf[kGroupOffset] = group;
    buf[kCodeLowOffset] = static_cast<std::uint8_t>(code & 0xFFu);
    buf[kCodeHighOffset] = static_cast<std::uint8_t>(code >> 8);
}
