#pragma once

// Short commands: a header and an all-zero payload whose bytes 5..124 are
// RC4-ciphered with the header's own bytes 1..4 as key.

#include "FrameFormat.h"

#include <cstdint>

// Builds the ciphered short command frame in bytes 0..127 of `buf`; the bytes
// of the buffer beyond the frame are left as they are. The same code and group
// always give the same frame.
void buildShortCommand(FrameBuffer &buf, std::uint16_t code, std::uint8_t group);

// Ciphers bytes 5..124 in place, keyed by bytes 1..4 as they stand. Applied to
// a received short command it recovers the plain payload, so a receiver (or a
// device emulator) uses the same call as the sender.
void applyFrameCipher(FrameBuffer &buf);
