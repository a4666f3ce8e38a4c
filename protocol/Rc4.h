#pragma once

// RC4 exactly as published (no keystream bytes discarded), used to cipher the
// payload of short commands. It is a wire format here, not a security measure.

#include <cstdint>

inline constexpr int kRc4StateSize = 256;

// Fills `state` with the RC4 permutation scheduled from `key`. A keyLength of 0
// (or a null key) leaves the identity permutation rather than dividing by zero.
void RC4Init(std::uint8_t state[kRc4StateSize], const std::uint8_t *key, std::uint8_t keyLength);

// Ciphers `length` bytes at `data` in place, starting from a fresh key schedule
// each call, so deciphering is the same call with the same key. Does nothing
// and returns false when length <= 0, keyLength == 0 or a pointer is null;
// returns true when it ciphered.
bool RC4Crypt(std::uint8_t *data, std::int32_t length, const std::uint8_t *key, std::uint8_t keyLength);
