#include "SystemHidBackend.h"

std::vector<HidDeviceInfo> SystemHidBackend::devices() const
{
    return m_registry.devices();
}

HidResult SystemHidBackend::checkStillPresent(const HidDeviceInfo &device) const
{
    if (device.instanceKey.empty() || m_registry.containsKey(device.instanceKey))
        return HidResult::ok();
    return HidResult::failure(HidStatus::DeviceGone, failureDetail(device.path, unpluggedReason()));
}

std::unique_ptr<HidConnection> SystemHidBackend::open(const HidDeviceInfo &device, HidResult *error)
{
    HidResult result = checkStillPresent(device);
    std::unique_ptr<HidConnection> connection;
    if (result)
        connection = openPresent(device, result);
    if (error)
        *error = connection ? HidResult::ok() : std::move(result);
    return connection;
}

std::unique_ptr<HidInputReader> SystemHidBackend::openInput(const HidDeviceInfo &device, HidResult *error)
{
    HidResult result = checkStillPresent(device);
    std::unique_ptr<HidInputReader> reader;
    if (result)
        reader = openInputPresent(device, result);
    if (error)
        *error = reader ? HidResult::ok() : std::move(result);
    return reader;
}

HidResult SystemHidBackend::checkAccess(const HidDeviceInfo &device) const
{
    if (HidResult present = checkStillPresent(device); !present)
        return present;
    return checkAccessPresent(device);
}
