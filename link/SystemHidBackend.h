#pragma once

// What the backends of real systems share: the devices found so far, kept
// in a DeviceRegistry, and the rule that a device listed earlier is opened
// (or checked) only while that very appearance of it is still present.
// Each system says how it fills the registry and how it opens a node.

#include "DeviceRegistry.h"
#include "HidBackend.h"
#include "HidResult.h"

#include <memory>
#include <vector>

class SystemHidBackend : public HidBackend {
public:
    std::vector<HidDeviceInfo> devices() const final;
    std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) final;
    std::unique_ptr<HidInputReader> openInput(const HidDeviceInfo &device, HidResult *error) final;
    HidResult checkAccess(const HidDeviceInfo &device) const final;

protected:
    // Opens a device that is still present; on failure returns null and
    // says why in `failure`.
    virtual std::unique_ptr<HidConnection> openPresent(const HidDeviceInfo &device, HidResult &failure) = 0;
    // Opens a device that is still present for its input reports; on
    // failure returns null and says why in `failure`.
    virtual std::unique_ptr<HidInputReader> openInputPresent(const HidDeviceInfo &device, HidResult &failure) = 0;
    // Whether a device that is still present may be opened.
    virtual HidResult checkAccessPresent(const HidDeviceInfo &device) const = 0;

    DeviceRegistry m_registry;

private:
    // A device listed earlier may have gone, and its node may even belong to
    // another device by now; only the current appearance may be opened.
    HidResult checkStillPresent(const HidDeviceInfo &device) const;
};
