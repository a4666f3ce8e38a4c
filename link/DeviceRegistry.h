#pragma once

#include "HidBackend.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The HID devices a backend has found, each by where the system lists it
// (a hidraw syspath on Linux, the interface path folded to lower case on
// Windows) and with the key of its current appearance. A device keeps its
// key while it stays; after a removal the same place comes back with a
// fresh key.
class DeviceRegistry {
public:
    // Adds a device, or refreshes what is known of one already present (a
    // scan and a queued "add" event for the same appearance agree on it).
    void add(const std::string &place, HidDeviceInfo info);
    void remove(const std::string &place);
    // Forgets every device not in `present`: catches removals whose
    // notifications were lost.
    void retainOnly(const std::set<std::string> &present);

    bool contains(const std::string &place) const { return m_devices.count(place) != 0; }
    bool containsKey(const std::string &instanceKey) const;
    // Ordered by the number that ends the place, so hidraw10 comes after
    // hidraw9; places without one (Windows' interface paths) come first, in
    // the order of their names.
    std::vector<HidDeviceInfo> devices() const;

private:
    std::map<std::string, HidDeviceInfo> m_devices; // by place
    std::uint64_t m_appearances = 0;
};
