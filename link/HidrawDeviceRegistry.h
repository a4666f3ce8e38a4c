#pragma once

#include "HidBackend.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hidraw {

// The hidraw devices present, each with the key of its current appearance.
// A device keeps its key while it stays; after a removal the same syspath
// comes back with a fresh key.
class DeviceRegistry {
public:
    // Adds a device, or refreshes what is known of one already present (a
    // scan and a queued "add" event for the same appearance agree on it).
    void add(const std::string &syspath, HidDeviceInfo info);
    void remove(const std::string &syspath);
    // Forgets every device not in `present`: catches removals whose events
    // were lost.
    void retainOnly(const std::set<std::string> &present);

    bool contains(const std::string &syspath) const { return m_devices.count(syspath) != 0; }
    bool containsKey(const std::string &instanceKey) const;
    // Ordered by hidraw number, so hidraw10 comes after hidraw9.
    std::vector<HidDeviceInfo> devices() const;

private:
    std::map<std::string, HidDeviceInfo> m_devices; // by syspath
    std::uint64_t m_appearances = 0;
};

} // namespace hidraw
