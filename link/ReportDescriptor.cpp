#include "ReportDescriptor.h"

#include "DescriptorItems.h"
#include "Translation.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

// The items are read once, as the kernel's hid-core reads them into reports
// and fields: the global items (with Push and Pop, which save and restore
// them) and the local usages give each Input, Output and Feature item its
// fields; collections are tracked for balance. Everything else is stepped
// over by its declared size.
namespace {

using namespace descriptor;

constexpr std::uint32_t kMaxReportId = 255;
// Slot 0 holds the reports of a device that numbers none, and whatever a
// numbering device declares before its first Report ID.
constexpr std::size_t kReportSlots = kMaxReportId + 1;

constexpr std::uint64_t kMaxBits = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t kMaxByteLength = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kMaxFieldBits = 32;

// What Push saves and Pop restores.
struct GlobalState {
    std::uint16_t usagePage = 0;
    // Kept as given: how the maximum reads depends on the minimum, which
    // may come after it.
    Item logicalMinimum;
    Item logicalMaximum;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

enum Direction : std::size_t { In, Out, Feat, kDirections };

// The usages of the next main item, in the order its fields take them: a
// single usage or a range each. A usage of four bytes carries its own page.
struct UsageSpan {
    std::uint16_t page = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

class LocalUsages {
public:
    void clear()
    {
        m_spans.clear();
        m_hasMinimum = false;
        m_hasMaximum = false;
    }

    void add(const Item &item, std::uint16_t page)
    {
        const auto [itemPage, usage] = split(item, page);
        switch (item.tag) {
        case Usage:
            m_spans.push_back({itemPage, usage, usage});
            break;
        case UsageMinimum:
            m_range.page = itemPage;
            m_range.first = usage;
            m_hasMinimum = true;
            break;
        case UsageMaximum:
            m_range.last = usage;
            m_hasMaximum = true;
            break;
        default:
            break;
        }
        // A range is whole once both ends came, in either order.
        if (m_hasMinimum && m_hasMaximum) {
            m_range.last = std::max(m_range.first, m_range.last);
            m_spans.push_back(m_range);
            m_hasMinimum = false;
            m_hasMaximum = false;
        }
    }

    // The usage of field `index`; the last usage stands for every field
    // beyond the list (HID 1.11, 6.2.2.8). Page 0 when there is none.
    std::pair<std::uint16_t, std::uint16_t> at(std::uint64_t index) const
    {
        for (const UsageSpan &span : m_spans) {
            const std::uint64_t count = std::uint64_t{span.last} - span.first + 1;
            if (index < count)
                return {span.page, static_cast<std::uint16_t>(span.first + index)};
            index -= count;
        }
        if (m_spans.empty())
            return {0, 0};
        return {m_spans.back().page, static_cast<std::uint16_t>(m_spans.back().last)};
    }

private:
    static std::pair<std::uint16_t, std::uint32_t> split(const Item &item, std::uint16_t page)
    {
        if (item.dataSize == 4)
            return {static_cast<std::uint16_t>(item.value >> 16), item.value & 0xFFFFu};
        return {page, item.value & 0xFFFFu};
    }

    std::vector<UsageSpan> m_spans;
    UsageSpan m_range;
    bool m_hasMinimum = false;
    bool m_hasMaximum = false;
};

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

class DescriptorWalk {
public:
    // False, with the fault noted, for an item that refuses the descriptor.
    bool take(const Item &item);
    // What the descriptor's end refuses: a collection left open.
    void end(std::size_t size);

    bool refuse(ReportDescriptorFault fault, std::size_t offset)
    {
        m_fault = fault;
        m_faultOffset = offset;
        return false;
    }
    bool refused() const { return m_fault != ReportDescriptorFault::None; }

    ReportDescription description();

private:
    bool global(const Item &item);
    bool main(const Item &item);
    void addInputFields(std::uint32_t flags);

    GlobalState m_state;
    std::array<GlobalState, kReportDescriptorPushDepth> m_pushed{};
    std::size_t m_pushDepth = 0;
    LocalUsages m_usages;
    std::size_t m_collectionDepth = 0;
    bool m_usesReportIds = false;
    // Data bits of each report so far, by direction and report ID.
    std::array<std::array<std::uint64_t, kReportSlots>, kDirections> m_bits{};
    InputLayout m_input;
    ReportDescriptorFault m_fault = ReportDescriptorFault::None;
    std::size_t m_faultOffset = 0;
};

bool DescriptorWalk::take(const Item &item)
{
    if (item.isLong)
        return true;
    switch (item.type) {
    case Main:
        return main(item);
    case Global:
        return global(item);
    case Local:
        m_usages.add(item, m_state.usagePage);
        return true;
    default:
        return true;
    }
}

void DescriptorWalk::end(std::size_t size)
{
    if (!refused() && m_collectionDepth != 0)
        refuse(ReportDescriptorFault::UnbalancedCollection, size);
}

bool DescriptorWalk::global(const Item &item)
{
    switch (item.tag) {
    case UsagePage:
        m_state.usagePage = static_cast<std::uint16_t>(item.value);
        break;
    case LogicalMinimum:
        m_state.logicalMinimum = item;
        break;
    case LogicalMaximum:
        m_state.logicalMaximum = item;
        break;
    case ReportSize:
        m_state.reportSize = item.value;
        break;
    case ReportCount:
        m_state.reportCount = item.value;
        break;
    case ReportId:
        if (item.value == 0 || item.value > kMaxReportId)
            return refuse(ReportDescriptorFault::ReportIdOutOfRange, item.offset);
        m_state.reportId = static_cast<std::uint8_t>(item.value);
        m_usesReportIds = true;
        break;
    case Push:
        if (m_pushDepth == m_pushed.size())
            return refuse(ReportDescriptorFault::PushOverflow, item.offset);
        m_pushed[m_pushDepth++] = m_state;
        break;
    case Pop:
        if (m_pushDepth == 0)
            return refuse(ReportDescriptorFault::PopUnderflow, item.offset);
        m_state = m_pushed[--m_pushDepth];
        break;
    default:
        break;
    }
    return true;
}

bool DescriptorWalk::main(const Item &item)
{
    auto addBits = [this](Direction direction) {
        std::uint64_t &bits = m_bits[direction][m_state.reportId];
        bits = saturatingAdd(bits, std::uint64_t{m_state.reportSize} * m_state.reportCount);
    };
    switch (item.tag) {
    case Input:
        addInputFields(item.value); // before the bits: the fields start where the report stood
        addBits(In);
        break;
    case Output:
        addBits(Out);
        break;
    case Feature:
        addBits(Feat);
        break;
    case Collection:
        ++m_collectionDepth;
        break;
    case EndCollection:
        if (m_collectionDepth == 0)
            return refuse(ReportDescriptorFault::UnbalancedCollection, item.offset);
        --m_collectionDepth;
        break;
    default:
        break;
    }
    // Every main item ends the usages that were given for it.
    m_usages.clear();
    return true;
}

// The fields of an Input item that are axes or buttons; the others, and
// those beyond the longest report hidraw can bring, take their bits all
// the same.
void DescriptorWalk::addInputFields(std::uint32_t flags)
{
    const bool isData = (flags & kMainConstant) == 0;
    const bool variable = (flags & kMainVariable) != 0;
    const std::uint32_t size = m_state.reportSize;
    const std::uint64_t start = m_bits[In][m_state.reportId];
    if (!isData || !variable || size < 1 || size > kMaxFieldBits || start > kMaxInputReportBits)
        return;
    const std::int64_t minimum = signExtend(m_state.logicalMinimum.value, m_state.logicalMinimum.bits());
    const std::int64_t maximum = logicalValue(m_state.logicalMaximum.value, m_state.logicalMaximum.bits(), minimum);
    for (std::uint64_t index = 0; index < m_state.reportCount; ++index) {
        const std::uint64_t offset = start + index * size;
        if (offset + size > kMaxInputReportBits || m_input.axes.size() + m_input.buttons.size() >= kMaxInputFields)
            break;
        const InputFieldPlace place{m_state.reportId, static_cast<std::uint32_t>(offset),
                                    static_cast<std::uint8_t>(size)};
        const auto [page, usage] = m_usages.at(index);
        if (page == kButtonPage)
            m_input.buttons.push_back({usage, place});
        else if (isAxisUsagePage(page))
            m_input.axes.push_back({{}, page, usage, minimum, maximum, place});
    }
}

ReportDescription DescriptorWalk::description()
{
    ReportDescription description;
    if (refused()) {
        description.fault = m_fault;
        description.faultOffset = m_faultOffset;
        return description;
    }
    ReportLengths &lengths = description.lengths;
    lengths.inputReportByteLength = longestReportBytes(m_bits[In]);
    lengths.outputReportByteLength = longestReportBytes(m_bits[Out]);
    lengths.featureReportByteLength = longestReportBytes(m_bits[Feat]);
    // Only numbered reports can be told apart on the wire; slot 0 of a
    // numbering device holds items declared before its first Report ID.
    if (m_usesReportIds) {
        for (std::size_t id = 1; id < kReportSlots; ++id) {
            if (const std::uint32_t length = reportBytes(m_bits[Feat][id]); length != 0)
                lengths.featureReportLengths.emplace(static_cast<std::uint8_t>(id), length);
        }
    }
    description.input = std::move(m_input);
    description.input.usesReportIds = m_usesReportIds;
    nameAxes(description.input.axes);
    return description;
}

} // namespace

ReportDescription parseReportDescriptor(const std::uint8_t *data, std::size_t size)
{
    DescriptorWalk walk;
    ItemReader reader(data, size);
    Item item;
    while (reader.next(&item)) {
        if (!walk.take(item))
            return walk.description();
    }
    if (reader.truncated())
        walk.refuse(ReportDescriptorFault::TruncatedItem, reader.offset());
    walk.end(size);
    return walk.description();
}

InputLayout parseInputLayout(const std::uint8_t *data, std::size_t size)
{
    return parseReportDescriptor(data, size).input;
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
