#include "ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <limits>

// Item layout and tags from the HID 1.11 specification, sections 6.2.2.2 to
// 6.2.2.8. Only what decides report lengths is tracked: Report Size, Report
// Count and Report ID (with Push and Pop, which save and restore them), the
// three data main items, and collections for balance. Everything else is
// stepped over by its declared size.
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

enum ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

enum MainTag : std::uint8_t {
    Input = 0x8,
    Output = 0x9,
    Collection = 0xA,
    Feature = 0xB,
    EndCollection = 0xC,
};

enum GlobalTag : std::uint8_t {
    ReportSize = 0x7,
    ReportId = 0x8,
    ReportCount = 0x9,
    Push = 0xA,
    Pop = 0xB,
};

constexpr std::uint32_t kMaxReportId = 255;
// Slot 0 holds the reports of a device that numbers none, and whatever a
// numbering device declares before its first Report ID.
constexpr std::size_t kReportSlots = kMaxReportId + 1;

constexpr std::uint64_t kMaxBits = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t kMaxByteLength = std::numeric_limits<std::uint32_t>::max();

struct GlobalState {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

enum Direction : std::size_t { In, Out, Feat, kDirections };

using BitTally = std::array<std::array<std::uint64_t, kReportSlots>, kDirections>;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > kMaxBits - b ? kMaxBits : a + b;
}

// Little-endian, as all item data is.
std::uint32_t readUnsigned(const std::uint8_t *bytes, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i > 0; --i)
        value = (value << 8) | bytes[i - 1];
    return value;
}

// Whole bytes for `reportBits` data bits, plus the report ID byte.
std::uint32_t reportBytes(std::uint64_t reportBits)
{
    if (reportBits == 0)
        return 0;
    const std::uint64_t dataBytes = reportBits / 8 + (reportBits % 8 != 0 ? 1 : 0);
    const std::uint64_t withId = dataBytes + 1; // cannot wrap: dataBytes <= 2^61
    return withId > kMaxByteLength ? kMaxByteLength : static_cast<std::uint32_t>(withId);
}

std::uint32_t longestReportBytes(const std::array<std::uint64_t, kReportSlots> &bits)
{
    return reportBytes(*std::max_element(bits.begin(), bits.end()));
}

ReportLengths refused(ReportDescriptorFault fault, std::size_t offset)
{
    ReportLengths lengths;
    lengths.fault = fault;
    lengths.faultOffset = offset;
    return lengths;
}

} // namespace

ReportLengths parseReportLengths(const std::uint8_t *data, std::size_t size)
{
    if (data == nullptr)
        size = 0;

    BitTally bits{};
    GlobalState state;
    std::array<GlobalState, kReportDescriptorPushDepth> pushed{};
    std::size_t pushDepth = 0;
    std::size_t collectionDepth = 0;
    bool usesReportIds = false;

    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t itemStart = pos;
        const std::uint8_t prefix = data[pos];
        const std::size_t remaining = size - pos;

        if (prefix == kLongItemPrefix) {
            if (remaining < kLongItemHeaderSize)
                return refused(ReportDescriptorFault::TruncatedItem, itemStart);
            const std::size_t dataSize = data[pos + kLongItemDataSizeOffset];
            if (remaining - kLongItemHeaderSize < dataSize)
                return refused(ReportDescriptorFault::TruncatedItem, itemStart);
            pos += kLongItemHeaderSize + dataSize;
            continue;
        }

        const std::size_t dataSize = kShortItemDataSizes[prefix & kSizeMask];
        if (remaining - 1 < dataSize)
            return refused(ReportDescriptorFault::TruncatedItem, itemStart);
        const std::uint32_t value = readUnsigned(data + pos + 1, dataSize);
        pos += 1 + dataSize;

        const auto type = static_cast<std::uint8_t>((prefix >> kTypeShift) & kTypeMask);
        const auto tag = static_cast<std::uint8_t>(prefix >> kTagShift);

        if (type == Main) {
            auto addField = [&](Direction direction) {
                std::uint64_t &slot = bits[direction][state.reportId];
                slot = saturatingAdd(slot, std::uint64_t{state.reportSize} * state.reportCount);
            };
            switch (tag) {
            case Input:
                addField(In);
                break;
            case Output:
                addField(Out);
                break;
            case Feature:
                addField(Feat);
                break;
            case Collection:
                ++collectionDepth;
                break;
            case EndCollection:
                if (collectionDepth == 0)
                    return refused(ReportDescriptorFault::UnbalancedCollection, itemStart);
                --collectionDepth;
                break;
            default:
                break;
            }
        } else if (type == Global) {
            switch (tag) {
            case ReportSize:
                state.reportSize = value;
                break;
            case ReportCount:
                state.reportCount = value;
                break;
            case ReportId:
                if (value == 0 || value > kMaxReportId)
                    return refused(ReportDescriptorFault::ReportIdOutOfRange, itemStart);
                state.reportId = value;
                usesReportIds = true;
                break;
            case Push:
                if (pushDepth == pushed.size())
                    return refused(ReportDescriptorFault::PushOverflow, itemStart);
                pushed[pushDepth++] = state;
                break;
            case Pop:
                if (pushDepth == 0)
                    return refused(ReportDescriptorFault::PopUnderflow, itemStart);
                state = pushed[--pushDepth];
                break;
            default:
                break;
            }
        }
    }

    if (collectionDepth != 0)
        return refused(ReportDescriptorFault::UnbalancedCollection, size);

    ReportLengths lengths;
    lengths.inputReportByteLength = longestReportBytes(bits[In]);
    lengths.outputReportByteLength = longestReportBytes(bits[Out]);
    lengths.featureReportByteLength = longestReportBytes(bits[Feat]);
    lengths.usesReportIds = usesReportIds;
    // Only numbered reports can be told apart on the wire; slot 0 of a
    // numbering device holds items declared before its first Report ID.
    if (usesReportIds) {
        for (std::size_t id = 1; id < kReportSlots; ++id) {
            if (const std::uint32_t length = reportBytes(bits[Feat][id]); length != 0)
                lengths.featureReportLengths.emplace(static_cast<std::uint8_t>(id), length);
        }
    }
    return lengths;
}

std::uint32_t featureReportByteLength(const std::uint8_t *data, std::size_t size)
{
    return parseReportLengths(data, size).featureReportByteLength;
}

const char *describeReportDescriptorFault(ReportDescriptorFault fault)
{
    switch (fault) {
    case ReportDescriptorFault::None:
        return "no fault";
    case ReportDescriptorFault::TruncatedItem:
        return "truncated item";
    case ReportDescriptorFault::ReportIdOutOfRange:
        return "report ID out of range";
    case ReportDescriptorFault::PushOverflow:
        return "push nested too deep";
    case ReportDescriptorFault::PopUnderflow:
        return "pop without push";
    case ReportDescriptorFault::UnbalancedCollection:
        return "unbalanced collection";
    }
    return "unknown fault";
}
