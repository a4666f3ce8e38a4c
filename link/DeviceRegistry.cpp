#include "DeviceRegistry.h"

#include <algorithm>
#include <charconv>

namespace {

// .../hidraw3 -> 3; names without a number sort first.
std::uint64_t nodeNumber(const std::string &place)
{
    const std::size_t slash = place.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(place) : std::string_view(place).substr(slash + 1);
    std::size_t digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9')
        ++digits;
    std::uint64_t number = 0;
    const std::string_view tail = name.substr(name.size() - digits);
    if (std::from_chars(tail.data(), tail.data() + tail.size(), number).ec != std::errc())
        return 0;
    return number;
}

} // namespace

void DeviceRegistry::add(const std::string &place, HidDeviceInfo info)
{
    const auto known = m_devices.find(place);
    if (known != m_devices.end()) {
        info.instanceKey = known->second.instanceKey;
        known->second = std::move(info);
        return;
    }
    info.instanceKey = place + "#" + std::to_string(++m_appearances);
    m_devices.emplace(place, std::move(info));
}

void DeviceRegistry::remove(const std::string &place)
{
    m_devices.erase(place);
}

void DeviceRegistry::retainOnly(const std::set<std::string> &present)
{
    std::erase_if(m_devices, [&present](const auto &entry) { return !present.count(entry.first); });
}

bool DeviceRegistry::containsKey(const std::string &instanceKey) const
{
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [&instanceKey](const auto &entry) { return entry.second.instanceKey == instanceKey; });
}

std::vector<HidDeviceInfo> DeviceRegistry::devices() const
{
    std::vector<std::pair<std::uint64_t, const HidDeviceInfo *>> ordered;
    ordered.reserve(m_devices.size());
    for (const auto &[place, info] : m_devices)
        ordered.emplace_back(nodeNumber(place), &info);
    // The map already orders by place, so equal numbers keep a fixed order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<HidDeviceInfo> result;
    result.reserve(ordered.size());
    for (const auto &entry : ordered)
        result.push_back(*entry.second);
    return result;
}
