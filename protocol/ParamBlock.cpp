#include "ParamBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The byte <-> value rules are defined in x87 extended precision (64-bit
// mantissa), which is what long double is on x86 and x86-64 with GCC and Clang.
// Elsewhere long double is wider (IEEE quad on AArch64 Linux) or just double
// (MSVC, 32-bit ARM); the margin of the half added before truncation is wide
// enough that every byte 0..250 still survives a read followed by a write
// there, but values that sit on a half (0.15, 2.45...) may round differently.
#if defined(__x86_64__) || defined(__i386__)
static_assert(std::numeric_limits<long double>::digits == 64,
              "x86 long double is expected to be the 80-bit extended format");
#endif

namespace {

constexpr long double kTenth = 0.1L;
constexpr float kTenthsPerUnit = 10.0f;
constexpr float kHalf = 0.5f;

bool isTenthsRow(int row)
{
    return row != kRowResolution;
}

// Truncation toward zero into a 64-bit integer. Converting NaN or a value out
// of int64 range is undefined in C++, so those are pinned down here: NaN gives
// 0 and anything beyond the range saturates. Editors never produce them.
std::int64_t truncateToInt64(long double value)
{
    if (std::isnan(value))
        return 0;
    const long double truncated = std::trunc(value);
    constexpr long double kTwoPow63 = 0x1p63L;
    if (truncated >= kTwoPow63)
        return std::numeric_limits<std::int64_t>::max();
    if (truncated < -kTwoPow63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(truncated);
}

std::uint8_t lowByte(std::int64_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFFu);
}

} // namespace

void buildReadRequest(FrameBuffer &buf)
{
    clearFrame(buf);
    writeFrameHeader(buf, CmdReadParam, kGroup);
    buf[kParamArgumentOffset] = kReadParamArgument;
}

void buildWriteFrame(FrameBuffer &buf, const ParamTable &table)
{
    clearFrame(buf);
    writeFrameHeader(buf, CmdWriteParam, kGroup);
    buf[kParamArgumentOffset] = kWriteParamArgument;
    std::copy(table.begin(), table.end(), buf.begin() + kTableOffset);
}

bool replyIsCalibrated(const FrameBuffer &buf)
{
    return (buf[kReplyFlagsOffset] & kCalibratedFlag) != 0;
}

ParamTable replyTable(const FrameBuffer &buf)
{
    ParamTable table;
    std::copy_n(buf.begin() + kTableOffset, table.size(), table.begin());
    return table;
}

long double byteToValue(int row, std::uint8_t byte)
{
    if (isTenthsRow(row))
        return byte * kTenth;
    return byte;
}

std::uint8_t valueToByte(int row, long double value)
{
    if (isTenthsRow(row))
        return lowByte(
            truncateToInt64(value * static_cast<long double>(kTenthsPerUnit) + static_cast<long double>(kHalf)));
    return lowByte(truncateToInt64(value));
}
