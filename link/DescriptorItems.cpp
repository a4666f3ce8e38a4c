#include "DescriptorItems.h"

#include <array>

namespace descriptor {

namespace {

// Short item prefix: bSize in bits 0-1, bType in bits 2-3, bTag in bits 4-7.
constexpr std::uint8_t kSizeMask = 0x03;
constexpr unsigned kTypeShift = 2;
constexpr std::uint8_t kTypeMask = 0x03;
constexpr unsigned kTagShift = 4;
constexpr std::array<std::size_t, 4> kShortItemDataSizes = {0, 1, 2, 4};

// Long item: the prefix, then bDataSize and bLongItemTag, then the data.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::size_t kLongItemHeaderSize = 3;
constexpr std::size_t kLongItemDataSizeOffset = 1;
constexpr std::size_t kLongItemTagOffset = 2;

// Little-endian, as all item data is.
std::uint32_t readUnsigned(const std::uint8_t *bytes, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i > 0; --i)
        value = (value << 8) | bytes[i - 1];
    return value;
}

} // namespace

std::int64_t signExtend(std::uint32_t raw, unsigned bits)
{
    if (bits == 0)
        return 0;
    if (bits >= 32)
        return static_cast<std::int32_t>(raw);
    const std::uint32_t sign = std::uint32_t{1} << (bits - 1);
    const std::uint32_t value = raw & ((sign << 1) - 1);
    return (value & sign) != 0 ? std::int64_t{value} - (std::int64_t{sign} << 1) : std::int64_t{value};
}

std::int64_t logicalValue(std::uint32_t raw, unsigned bits, std::int64_t logicalMinimum)
{
    if (logicalMinimum < 0)
        return signExtend(raw, bits);
    return bits >= 32 ? raw : raw & ((std::uint32_t{1} << bits) - 1);
}

ItemReader::ItemReader(const std::uint8_t *data, std::size_t size)
    : m_data(data)
    , m_size(data == nullptr ? 0 : size)
{
}

bool ItemReader::next(Item *item)
{
    if (m_truncated || m_pos >= m_size)
        return false;
    const std::uint8_t prefix = m_data[m_pos];
    const std::size_t remaining = m_size - m_pos;
    *item = Item{};
    item->offset = m_pos;

    if (prefix == kLongItemPrefix) {
        if (remaining < kLongItemHeaderSize) {
            m_truncated = true;
            return false;
        }
        const std::size_t dataSize = m_data[m_pos + kLongItemDataSizeOffset];
        if (remaining - kLongItemHeaderSize < dataSize) {
            m_truncated = true;
            return false;
        }
        item->isLong = true;
        item->tag = m_data[m_pos + kLongItemTagOffset];
        item->dataSize = dataSize;
        m_pos += kLongItemHeaderSize + dataSize;
        return true;
    }

    const std::size_t dataSize = kShortItemDataSizes[prefix & kSizeMask];
    if (remaining - 1 < dataSize) {
        m_truncated = true;
        return false;
    }
    item->type = static_cast<std::uint8_t>((prefix >> kTypeShift) & kTypeMask);
    item->tag = static_cast<std::uint8_t>(prefix >> kTagShift);
    item->dataSize = dataSize;
    item->value = readUnsigned(m_data + m_pos + 1, dataSize);
    m_pos += 1 + dataSize;
    return true;
}

} // namespace descriptor
