#pragma once

// The one frame layout every feature report to and from the joystick uses.

#include <array>
#include <cstddef>
#include <cstdint>

// A frame occupies the first kFrameSize bytes of the buffer. The buffer is
// longer so that a transfer of any 8-bit feature report length (at most 255
// bytes) stays inside it; bytes from kFrameSize on are never cleared by frame
// building and only change when a longer reply lands there.
inline constexpr std::size_t kFrameSize = 128;
inline constexpr std::size_t kFrameBufferSize = 256;
using FrameBuffer = std::array<std::uint8_t, kFrameBufferSize>;
static_assert(kFrameBufferSize > UINT8_MAX, "any 8-bit feature length must fit the buffer");
static_assert(kFrameSize <= kFrameBufferSize);

inline constexpr std::uint8_t kReportId = 0x59;
inline constexpr std::uint8_t kMarker = 0xA5;
inline constexpr std::uint8_t kGroup = 0x1A;

inline constexpr std::uint16_t CmdPrepare = 0x0010;
inline constexpr std::uint16_t CmdDefaults = 0x0013;
inline constexpr std::uint16_t CmdBoot1 = 0x001C;
inline constexpr std::uint16_t CmdBoot2 = 0x0058;
inline constexpr std::uint16_t CmdWriteParam = 0x0011;
inline constexpr std::uint16_t CmdReadParam = 0x0012;

// Header: report id, marker, group byte, then the command code little-endian.
inline constexpr std::size_t kReportIdOffset = 0;
inline constexpr std::size_t kMarkerOffset = 1;
inline constexpr std::size_t kGroupOffset = 2;
inline constexpr std::size_t kCodeLowOffset = 3;
inline constexpr std::size_t kCodeHighOffset = 4;
inline constexpr std::size_t kHeaderSize = 5;
inline constexpr std::size_t kPayloadOffset = kHeaderSize;

// Short commands carry a 16-byte identity field; this program always sends it zero.
inline constexpr std::size_t kIdentityOffset = 88;
inline constexpr std::size_t kIdentitySize = 16;

// The cipher covers bytes 5..124 of a short command and is keyed by header
// bytes 1..4 (marker, group, code), so the key travels in plain beside it.
inline constexpr std::size_t kCipherOffset = kPayloadOffset;
inline constexpr std::size_t kCipherLength = 120;
inline constexpr std::size_t kCipherKeyOffset = kMarkerOffset;
inline constexpr std::size_t kCipherKeyLength = 4;

static_assert(kCipherKeyOffset + kCipherKeyLength == kHeaderSize, "the key is the header after the report id");
static_assert(kCipherKeyOffset + kCipherKeyLength <= kCipherOffset, "the key must not overlap the bytes it ciphers");
static_assert(kCipherOffset + kCipherLength == kFrameSize - 3, "the last three frame bytes stay plain");
static_assert(kIdentityOffset >= kCipherOffset && kIdentityOffset + kIdentitySize <= kCipherOffset + kCipherLength,
              "the identity field lies inside the ciphered range");

// Zeroes the frame (bytes 0..kFrameSize-1); the rest of the buffer is left alone.
void clearFrame(FrameBuffer &buf);

// Writes report id, marker, group byte and the command code (low byte first).
void writeFrameHeader(FrameBuffer &buf, std::uint16_t code, std::uint8_t group);
