#pragma once

// The items of a HID report descriptor, one at a time (HID 1.11, sections
// 6.2.2.2 to 6.2.2.8): what every reader of a descriptor needs before it
// can tell what the items mean. Reads nothing outside the buffer it is
// given, whatever the bytes say.

#include <cstddef>
#include <cstdint>

namespace descriptor {

enum ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

enum MainTag : std::uint8_t {
    Input = 0x8,
    Output = 0x9,
    Collection = 0xA,
    Feature = 0xB,
    EndCollection = 0xC,
};

enum GlobalTag : std::uint8_t {
    UsagePage = 0x0,
    LogicalMinimum = 0x1,
    LogicalMaximum = 0x2,
    ReportSize = 0x7,
    ReportId = 0x8,
    ReportCount = 0x9,
    Push = 0xA,
    Pop = 0xB,
};

enum LocalTag : std::uint8_t {
    Usage = 0x0,
    UsageMinimum = 0x1,
    UsageMaximum = 0x2,
};

// Bits of the data of an Input, Output or Feature item.
inline constexpr std::uint32_t kMainConstant = 0x01; // padding, not data
inline constexpr std::uint32_t kMainVariable = 0x02; // one field per usage, not an array of usage indices

struct Item {
    std::size_t offset = 0; // where the item starts
    bool isLong = false;    // a long item, which no reader here gives a meaning
    std::uint8_t type = Main;
    std::uint8_t tag = 0;
    std::size_t dataSize = 0;
    std::uint32_t value = 0; // the data, little-endian, zero-extended

    unsigned bits() const { return static_cast<unsigned>(dataSize * 8); }
};

// The one sign rule, for item data and report fields alike: `raw` as a two's
// complement number of `bits` bits (0 to 32; no bits read as 0).
std::int64_t signExtend(std::uint32_t raw, unsigned bits);

// The one logical range rule, as the Linux kernel reads a descriptor: a
// Logical Minimum is signed; a Logical Maximum, and the value of every field
// under it, is signed when that minimum is below zero and unsigned
// otherwise, so that 15 00 25 FF is 0..255 and 15 80 25 FF is -128..-1.
std::int64_t logicalValue(std::uint32_t raw, unsigned bits, std::int64_t logicalMinimum);

class ItemReader {
public:
    // `data` may be null when `size` is 0.
    ItemReader(const std::uint8_t *data, std::size_t size);

    // The next item; false at the end of the descriptor, or when the next
    // item runs past it (truncated() then tells).
    bool next(Item *item);
    bool truncated() const { return m_truncated; }
    std::size_t offset() const { return m_pos; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_truncated = false;
};

} // namespace descriptor
