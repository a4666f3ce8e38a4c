#pragma once

#include "FrameFormat.h"

#include <QByteArray>

#include <cstdint>

// Whatever a previous exchange left in the buffer: a frame must not depend on it.
inline constexpr std::uint8_t kLeftover = 0xEE;

inline FrameBuffer filledBuffer(std::uint8_t fill)
{
    FrameBuffer buf;
    buf.fill(fill);
    return buf;
}

// The frame part of the buffer, for hex comparisons.
inline QByteArray frameBytes(const FrameBuffer &buf)
{
    return QByteArray(reinterpret_cast<const char *>(buf.data()), int(kFrameSize));
}
