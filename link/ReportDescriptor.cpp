#include "ReportDescriptor.h"

#include "DescriptorItems.h"
#include "Translation.h"

#include <algorithm>
#include <array>
#include <limits>

// Only what decides report lengths is tracked: Report Size, Report Count
// and Report ID (with Push and Pop, which save and restore them), the three
// data main items, and collections for balance. Everything else is stepped
// over by its declared size.
namespace {

using namespace descriptor;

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
    BitTally bits{};
    GlobalState state;
    std::array<GlobalState, kReportDescriptorPushDepth> pushed{};
    std::size_t pushDepth = 0;
    std::size_t collectionDepth = 0;
    bool usesReportIds = false;

    ItemReader reader(data, size);
    Item item;
    while (reader.next(&item)) {
        if (item.isLong)
            continue;
        const std::size_t itemStart = item.offset;
        const std::uint32_t value = item.value;
        const std::uint8_t type = item.type;
        const std::uint8_t tag = item.tag;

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

    if (reader.truncated())
        return refused(ReportDescriptorFault::TruncatedItem, reader.offset());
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
        return translatedLater("no fault");
    case ReportDescriptorFault::TruncatedItem:
        // TRANSLATORS: An item of a HID report descriptor that ends before
        // the data it declares.
        return translatedLater("truncated item");
    case ReportDescriptorFault::ReportIdOutOfRange:
        // TRANSLATORS: Report ID is an item of a HID report descriptor.
        return translatedLater("report ID out of range");
    case ReportDescriptorFault::PushOverflow:
        // TRANSLATORS: Push and Pop are items of a HID report descriptor.
        return translatedLater("push nested too deep");
    case ReportDescriptorFault::PopUnderflow:
        // TRANSLATORS: Push and Pop are items of a HID report descriptor.
        return translatedLater("pop without push");
    case ReportDescriptorFault::UnbalancedCollection:
        // TRANSLATORS: Collection and End Collection are items of a HID
        // report descriptor, which must come in pairs.
        return translatedLater("unbalanced collection");
    }
    return translatedLater("unknown fault");
}
