#include "ShortCommand.h"

#include "Rc4.h"

#include <algorithm>
#include <array>

static_assert(kCipherLength <= INT32_MAX);
static_assert(kCipherKeyLength >= 1 && kCipherKeyLength <= UINT8_MAX);

void applyFrameCipher(FrameBuffer &buf)
{
    // Copied out so that the key can never be confused with the bytes it ciphers.
    std::array<std::uint8_t, kCipherKeyLength> key;
    std::copy_n(buf.begin() + kCipherKeyOffset, kCipherKeyLength, key.begin());

    RC4Crypt(buf.data() + kCipherOffset, static_cast<std::int32_t>(kCipherLength), key.data(),
             static_cast<std::uint8_t>(key.size()));
}

void buildShortCommand(FrameBuffer &buf, std::uint16_t code, std::uint8_t group)
{
    clearFrame(buf);
    writeFrameHeader(buf, code, group);
    // This program identifies nobody: the field goes out as zeros (before ciphering).
    std::fill_n(buf.begin() + kIdentityOffset, kIdentitySize, std::uint8_t{0});
    applyFrameCipher(buf);
}
