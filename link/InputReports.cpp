#include "InputReports.h"

#include "DescriptorItems.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace {

using namespace descriptor;

constexpr std::size_t kReportSlots = 256;
constexpr std::uint32_t kMaxFieldBits = 32;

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

struct NamedUsage {
    std::uint16_t usage;
    const char *name;
};

// HID Usage Tables 1.4, sections 4 (Generic Desktop) and 5 (Simulation Controls).
constexpr std::array kGenericDesktopNames{
    NamedUsage{0x30, "X"},     NamedUsage{0x31, "Y"},    NamedUsage{0x32, "Z"},      NamedUsage{0x33, "Rx"},
    NamedUsage{0x34, "Ry"},    NamedUsage{0x35, "Rz"},   NamedUsage{0x36, "Slider"}, NamedUsage{0x37, "Dial"},
    NamedUsage{0x38, "Wheel"}, NamedUsage{0x39, "Hat"},  NamedUsage{0x40, "Vx"},     NamedUsage{0x41, "Vy"},
    NamedUsage{0x42, "Vz"},    NamedUsage{0x43, "Vbrx"}, NamedUsage{0x44, "Vbry"},   NamedUsage{0x45, "Vbrz"},
    NamedUsage{0x46, "Vno"},
};
constexpr std::array kSimulationNames{
    NamedUsage{0xB0, "Aileron"},       NamedUsage{0xB1, "Aileron Trim"}, NamedUsage{0xB2, "Anti-Torque"},
    NamedUsage{0xB5, "Collective"},    NamedUsage{0xB6, "Dive Brake"},   NamedUsage{0xB8, "Elevator"},
    NamedUsage{0xB9, "Elevator Trim"}, NamedUsage{0xBA, "Rudder"},       NamedUsage{0xBB, "Throttle"},
    NamedUsage{0xBF, "Toe Brake"},     NamedUsage{0xC3, "Wing Flaps"},   NamedUsage{0xC4, "Accelerator"},
    NamedUsage{0xC5, "Brake"},         NamedUsage{0xC6, "Clutch"},       NamedUsage{0xC7, "Shifter"},
    NamedUsage{0xC8, "Steering"},      NamedUsage{0xCF, "Front Brake"},  NamedUsage{0xD0, "Rear Brake"},
};

template <std::size_t N>
const char *lookUp(const std::array<NamedUsage, N> &names, std::uint16_t usage)
{
    for (const NamedUsage &named : names) {
        if (named.usage == usage)
            return named.name;
    }
    return nullptr;
}

// Reads `bits` bits (at most 32) from `offset` on, least significant first,
// as HID packs them. The caller has checked that they lie within `data`.
std::uint32_t readBits(const std::uint8_t *data, std::uint32_t offset, unsigned bits)
{
    std::uint64_t gathered = 0;
    const std::uint32_t firstByte = offset / 8;
    const std::uint32_t lastByte = (offset + bits - 1) / 8;
    for (std::uint32_t byte = lastByte + 1; byte > firstByte; --byte)
        gathered = (gathered << 8) | data[byte - 1];
    gathered >>= offset % 8;
    const std::uint64_t mask = bits >= 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint32_t>(gathered & mask);
}

bool fits(const InputFieldPlace &place, std::size_t dataBytes)
{
    return std::uint64_t{place.bitOffset} + place.bitSize <= std::uint64_t{dataBytes} * 8;
}

} // namespace

bool isAxisUsagePage(std::uint16_t page)
{
    return page == kGenericDesktopPage || page == kSimulationPage || page == kGameControlsPage;
}

std::string axisUsageName(std::uint16_t usagePage, std::uint16_t usage)
{
    const char *name = nullptr;
    if (usagePage == kGenericDesktopPage)
        name = lookUp(kGenericDesktopNames, usage);
    else if (usagePage == kSimulationPage)
        name = lookUp(kSimulationNames, usage);
    if (name != nullptr)
        return name;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04x:%04x", usagePage, usage);
    return hex;
}

void nameAxes(std::vector<InputAxis> &axes)
{
    std::map<std::string, int> seen;
    for (InputAxis &axis : axes) {
        const std::string name = axisUsageName(axis.usagePage, axis.usage);
        const int count = ++seen[name];
        axis.name = count == 1 ? name : name + "#" + std::to_string(count);
    }
}

InputLayout parseInputLayout(const std::uint8_t *data, std::size_t size)
{
    InputLayout layout;
    // The faults are the length parser's: one set of rules for what a
    // descriptor may not do.
    const ReportLengths lengths = parseReportLengths(data, size);
    if (lengths.fault != ReportDescriptorFault::None) {
        layout.fault = lengths.fault;
        layout.faultOffset = lengths.faultOffset;
        return layout;
    }
    layout.usesReportIds = lengths.usesReportIds;

    std::array<std::uint64_t, kReportSlots> bits{};
    GlobalState state;
    std::vector<GlobalState> pushed;
    LocalUsages usages;
    std::size_t fields = 0;

    ItemReader reader(data, size);
    Item item;
    while (reader.next(&item)) {
        if (item.isLong)
            continue;
        if (item.type == Global) {
            switch (item.tag) {
            case UsagePage:
                state.usagePage = static_cast<std::uint16_t>(item.value);
                break;
            case LogicalMinimum:
                state.logicalMinimum = item;
                break;
            case LogicalMaximum:
                state.logicalMaximum = item;
                break;
            case ReportSize:
                state.reportSize = item.value;
                break;
            case ReportCount:
                state.reportCount = item.value;
                break;
            case ReportId:
                state.reportId = static_cast<std::uint8_t>(item.value); // 1 to 255, checked above
                break;
            case Push:
                pushed.push_back(state);
                break;
            case Pop:
                if (!pushed.empty()) {
                    state = pushed.back();
                    pushed.pop_back();
                }
                break;
            default:
                break;
            }
            continue;
        }
        if (item.type == Local) {
            usages.add(item, state.usagePage);
            continue;
        }
        if (item.type != Main)
            continue;
        if (item.tag != Input) {
            // Every main item ends the usages that were given for it.
            usages.clear();
            continue;
        }

        std::uint64_t &reportBits = bits[state.reportId];
        const bool isData = (item.value & kMainConstant) == 0;
        const bool variable = (item.value & kMainVariable) != 0;
        const bool decodable = state.reportSize >= 1 && state.reportSize <= kMaxFieldBits;
        for (std::uint64_t index = 0; index < state.reportCount; ++index) {
            const std::uint64_t offset = reportBits + index * state.reportSize;
            if (!isData || !variable || !decodable || fields >= kMaxInputFields
                || offset + state.reportSize > kMaxInputReportBits)
                break;
            const InputFieldPlace place{state.reportId, static_cast<std::uint32_t>(offset),
                                        static_cast<std::uint8_t>(state.reportSize)};
            const auto [page, usage] = usages.at(index);
            if (page == kButtonPage) {
                layout.buttons.push_back({usage, place});
                ++fields;
            } else if (isAxisUsagePage(page)) {
                const std::int64_t minimum = signExtend(state.logicalMinimum.value, state.logicalMinimum.bits());
                const std::int64_t maximum =
                    logicalValue(state.logicalMaximum.value, state.logicalMaximum.bits(), minimum);
                layout.axes.push_back({{}, page, usage, minimum, maximum, place});
                ++fields;
            }
        }
        // The bits count whether or not their fields were kept.
        reportBits += std::uint64_t{state.reportSize} * state.reportCount;
        if (reportBits > kMaxInputReportBits)
            reportBits = kMaxInputReportBits + 1;
        usages.clear();
    }
    nameAxes(layout.axes);
    return layout;
}

InputReading decodeInputReport(const InputLayout &layout, const std::uint8_t *report, std::size_t size)
{
    InputReading reading;
    if (report == nullptr || size == 0)
        return reading;
    reading.reportId = report[0];
    // A device that numbers no reports sends every field in report 0.
    const std::uint8_t id = layout.usesReportIds ? report[0] : 0;
    const std::uint8_t *fields = report + 1;
    const std::size_t dataBytes = size - 1;
    for (std::size_t index = 0; index < layout.axes.size(); ++index) {
        const InputAxis &axis = layout.axes[index];
        if (axis.place.reportId != id || !fits(axis.place, dataBytes))
            continue;
        const std::uint32_t raw = readBits(fields, axis.place.bitOffset, axis.place.bitSize);
        reading.axes.push_back({index, logicalValue(raw, axis.place.bitSize, axis.logicalMinimum)});
    }
    for (std::size_t index = 0; index < layout.buttons.size(); ++index) {
        const InputButton &button = layout.buttons[index];
        if (button.place.reportId != id || !fits(button.place, dataBytes))
            continue;
        reading.buttons.push_back({index, readBits(fields, button.place.bitOffset, button.place.bitSize) != 0});
    }
    return reading;
}
