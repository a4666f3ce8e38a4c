#pragma once

// The axis parameter block: its read request, its reply, its write frame,
// which values its rows take, and the conversion between its bytes and the
// values the editors hold. These frames travel in plain, never through the
// frame cipher. What a user calls its rows and slots is ParamValues.h's.

#include "FrameFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kAxisSlots = 8;
inline constexpr int kParamRows = 3;
inline constexpr int kTableSize = kAxisSlots * kParamRows;
static_assert(kTableSize == 24);

// Rows of the table.
inline constexpr int kRowDeadZoneLow = 0;
inline constexpr int kRowDeadZoneHigh = 1;
inline constexpr int kRowResolution = 2;

// The values each row takes: dead zones in tenths, the resolution whole.
struct ParamRange {
    double minimum = 0;
    double maximum = 0;
    bool wholeNumbers = false;
};
inline constexpr std::array<ParamRange, kParamRows> kParamRanges{{{0, 25, false}, {0, 25, false}, {8, 12, true}}};
constexpr ParamRange paramRange(int row)
{
    return kParamRanges[static_cast<std::size_t>(row)];
}

// Byte 5 of the block frames: an argument in the request and write frame,
// the flags in the reply.
inline constexpr std::size_t kParamArgumentOffset = kPayloadOffset;
inline constexpr std::uint8_t kReadParamArgument = 0x04;
inline constexpr std::uint8_t kWriteParamArgument = 0x1B;
inline constexpr std::size_t kReplyFlagsOffset = kPayloadOffset;
inline constexpr std::uint8_t kCalibratedFlag = 0x01;

// The table: row after row of eight slots.
inline constexpr std::size_t kTableOffset = 6;
constexpr std::size_t tableOffset(int row, int slot)
{
    return kTableOffset + static_cast<std::size_t>(kAxisSlots * row + slot);
}

// A transfer shorter than this leaves the end of the table behind.
inline constexpr std::size_t kBlockLength = 30;
static_assert(tableOffset(kParamRows - 1, kAxisSlots - 1) + 1 == kBlockLength);
static_assert(kBlockLength <= kFrameSize);

// Index row * kAxisSlots + slot, the order of the bytes on the wire.
using ParamTable = std::array<std::uint8_t, kTableSize>;
constexpr std::size_t tableIndex(int row, int slot)
{
    return static_cast<std::size_t>(row * kAxisSlots + slot);
}

// 59 A5 1A 12 00 04, then zeros to byte 127. Bytes from 128 on are untouched.
void buildReadRequest(FrameBuffer &buf);

// 59 A5 1A 11 00 1B, the table at 6..29, zeros 30..127. Bytes from 128 on are untouched.
void buildWriteFrame(FrameBuffer &buf, const ParamTable &table);

// Bit 0 of the reply's flags byte; the other bits carry nothing we use.
bool replyIsCalibrated(const FrameBuffer &buf);

// Bytes 6..29 of the reply. The header is not checked: whatever the buffer
// holds is decoded, as the device may not echo it.
ParamTable replyTable(const FrameBuffer &buf);

// Dead-zone rows count tenths: the byte times 0.1 in extended precision.
// The resolution row holds the number itself.
long double byteToValue(int row, std::uint8_t byte);

// Dead-zone rows: low 8 bits of trunc(value * 10 + 0.5), the constants being
// single-precision numbers and the arithmetic extended precision, so a half
// rounds up (2.25 -> 23, 2.24 -> 22). Resolution row: low 8 bits of trunc(value),
// no half added (10.7 -> 10). No range check: the editors limit values first.
std::uint8_t valueToByte(int row, long double value);
