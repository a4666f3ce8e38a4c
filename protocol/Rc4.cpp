#include "Rc4.h"

#include <array>
#include <utility>

void RC4Init(std::uint8_t state[kRc4StateSize], const std::uint8_t *key, std::uint8_t keyLength)
{
    for (int i = 0; i < kRc4StateSize; ++i)
        state[i] = static_cast<std::uint8_t>(i);
    if (key == nullptr || keyLength == 0)
        return;

    std::uint8_t j = 0;
    for (int i = 0; i < kRc4StateSize; ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + key[i % keyLength]);
        std::swap(state[i], state[j]);
    }
}

bool RC4Crypt(std::uint8_t *data, std::int32_t length, const std::uint8_t *key, std::uint8_t keyLength)
{
    if (data == nullptr || length <= 0 || key == nullptr || keyLength == 0)
        return false;

    std::array<std::uint8_t, kRc4StateSize> state;
    RC4Init(state.data(), key, keyLength);

    std::uint8_t i = 0;
    std::uint8_t j = 0;
    for (std::int32_t n = 0; n < length; ++n) {
        ++i;
        j = static_cast<std::uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        data[n] ^= state[static_cast<std::uint8_t>(state[i] + state[j])];
    }
    return true;
}
