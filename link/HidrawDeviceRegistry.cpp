#include "HidrawDeviceRegistry.h"

#include <algorithm>

namespace {

// hidraw3 -> 3; names without a number sort first.
std::uint64_t nodeNumber(const QString &syspath)
{
    const qsizetype slash = syspath.lastIndexOf(u'/');
    QStringView name = QStringView(syspath).mid(slash + 1);
    qsizetype digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits].isDigit())
        ++digits;
    bool ok = false;
    const std::uint64_t number = name.right(digits).toULongLong(&ok);
    return ok ? number : 0;
}

} // namespace

namespace hidraw {

void DeviceRegistry::add(const QString &syspath, HidDeviceInfo info)
{
    const auto known = m_devices.find(syspath);
    if (known != m_devices.end()) {
        info.instanceKey = known->second.instanceKey;
        known->second = std::move(info);
        return;
    }
    info.instanceKey = QStringLiteral("%1#%2").arg(syspath).arg(++m_appearances);
    m_devices.emplace(syspath, std::move(info));
}

void DeviceRegistry::remove(const QString &syspath)
{
    m_devices.erase(syspath);
}

void DeviceRegistry::retainOnly(const QSet<QString> &present)
{
    std::erase_if(m_devices, [&present](const auto &entry) { return !present.contains(entry.first); });
}

bool DeviceRegistry::containsKey(const QString &instanceKey) const
{
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [&instanceKey](const auto &entry) { return entry.second.instanceKey == instanceKey; });
}

std::vector<HidDeviceInfo> DeviceRegistry::devices() const
{
    std::vector<std::pair<std::uint64_t, const HidDeviceInfo *>> ordered;
    ordered.reserve(m_devices.size());
    for (const auto &[syspath, info] : m_devices)
        ordered.emplace_back(nodeNumber(syspath), &info);
    // The map already orders by syspath, so equal numbers keep a fixed order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<HidDeviceInfo> result;
    result.reserve(ordered.size());
    for (const auto &entry : ordered)
        result.push_back(*entry.second);
    return result;
}

} // namespace hidraw
