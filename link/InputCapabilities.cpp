#include "InputCapabilities.h"

#include "DescriptorItems.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <utility>

namespace {

constexpr std::uint32_t kMaxFieldBits = 32;

// The sizes a short item's data may have, shortest first.
constexpr std::array<std::size_t, 3> kItemBytes = {1, 2, 4};

struct LogicalMaximumItem {
    std::uint32_t value = 0;
    std::size_t bytes = 0;
};

// hid.dll sign-extends a Logical Maximum from its item and keeps no item
// size, so 25 FF (255 to the kernel while the minimum is not negative)
// comes out as -1, as do 26 FF FF (65535) and 27 FF FF FF FF. The item is
// found again so that the logical range rule (logicalValue) reads it as the
// descriptor parser does: of the sizes at which the value fits, the largest
// whose unsigned reading a field of `bitSize` bits can reach (255 on a
// 10-bit field, 65535 on a 16-bit one), else the shortest. Read signed, as
// the rule reads it under a negative minimum, every size gives back the
// value hid.dll gave, so 15 80 25 FF stays -128..-1. Only a maximum above
// what its own field can hold (15 00 25 FF on a 16-bit field) reads
// otherwise than on Linux.
LogicalMaximumItem logicalMaximumItem(std::int32_t logicalMax, unsigned bitSize)
{
    const std::uint32_t fieldMaximum = bitSize >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bitSize) - 1;
    std::optional<LogicalMaximumItem> shortest;
    std::optional<LogicalMaximumItem> reachable;
    for (const std::size_t bytes : kItemBytes) {
        const std::int64_t half = std::int64_t{1} << (bytes * 8 - 1);
        if (logicalMax < -half || logicalMax >= half)
            continue;
        const std::uint32_t mask = bytes >= 4 ? 0xFFFFFFFFu : (std::uint32_t{1} << (bytes * 8)) - 1;
        const LogicalMaximumItem item{static_cast<std::uint32_t>(logicalMax) & mask, bytes};
        if (!shortest)
            shortest = item;
        if (item.value <= fieldMaximum)
            reachable = item;
    }
    return reachable ? *reachable : *shortest; // 4 bytes always fit
}

// The usage of field `index` of a capability: a range gives each field its
// own, a single usage stands for every field.
std::uint16_t usageAt(const InputCapability &capability, std::uint32_t index)
{
    return capability.isRange ? static_cast<std::uint16_t>(capability.usageMin + index) : capability.usageMin;
}

std::uint32_t fieldCount(const InputCapability &capability)
{
    if (capability.isRange)
        return std::uint32_t{std::max(capability.usageMin, capability.usageMax)} - capability.usageMin + 1;
    return capability.reportCount;
}

// Each report's place in the descriptor: the smallest data index of its fields.
std::map<std::uint8_t, std::uint16_t> reportOrder(const std::vector<InputCapability> &capabilities)
{
    std::map<std::uint8_t, std::uint16_t> first;
    for (const InputCapability &capability : capabilities) {
        const auto [at, added] = first.emplace(capability.reportId, capability.dataIndex);
        if (!added)
            at->second = std::min(at->second, capability.dataIndex);
    }
    return first;
}

template <typename Field>
void sortByDescriptorOrder(std::vector<Field> &fields, const std::map<std::uint8_t, std::uint16_t> &order)
{
    std::stable_sort(fields.begin(), fields.end(), [&order](const Field &a, const Field &b) {
        return std::tuple(order.at(a.place.reportId), a.place.reportId, a.place.bitOffset)
               < std::tuple(order.at(b.place.reportId), b.place.reportId, b.place.bitOffset);
    });
}

} // namespace

InputLayout inputLayoutFromCapabilities(const std::vector<InputCapability> &capabilities)
{
    InputLayout layout;
    std::size_t fields = 0;
    for (const InputCapability &capability : capabilities) {
        layout.usesReportIds = layout.usesReportIds || capability.reportId != 0;
        const bool isData = (capability.bitField & descriptor::kMainConstant) == 0;
        const bool variable = (capability.bitField & descriptor::kMainVariable) != 0;
        const bool decodable = capability.bitSize >= 1 && capability.bitSize <= kMaxFieldBits;
        const bool isButton = capability.usagePage == kButtonPage;
        if (!isData || !variable || !decodable || !capability.firstBitOffset
            || !(isButton || isAxisUsagePage(capability.usagePage)))
            continue;
        const LogicalMaximumItem maximumItem = logicalMaximumItem(capability.logicalMax, capability.bitSize);
        const std::int64_t maximum = descriptor::logicalValue(
            maximumItem.value, static_cast<unsigned>(maximumItem.bytes * 8), capability.logicalMin);
        const std::uint32_t count = fieldCount(capability);
        for (std::uint32_t index = 0; index < count && fields < kMaxInputFields; ++index) {
            const std::uint64_t offset = *capability.firstBitOffset + std::uint64_t{index} * capability.bitSize;
            if (offset + capability.bitSize > kMaxInputReportBits)
                break;
            const InputFieldPlace place{capability.reportId, static_cast<std::uint32_t>(offset),
                                        static_cast<std::uint8_t>(capability.bitSize)};
            const std::uint16_t usage = usageAt(capability, index);
            if (isButton)
                layout.buttons.push_back({usage, place});
            else
                layout.axes.push_back({{}, capability.usagePage, usage, capability.logicalMin, maximum, place});
            ++fields;
        }
    }
    const std::map<std::uint8_t, std::uint16_t> order = reportOrder(capabilities);
    sortByDescriptorOrder(layout.axes, order);
    sortByDescriptorOrder(layout.buttons, order);
    nameAxes(layout.axes);
    return layout;
}
