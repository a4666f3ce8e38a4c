#include "HidDevice.h"

HidDevice::HidDevice(HidBackend &backend, HidDeviceInfo info)
    : m_backend(backend)
    , m_info(std::move(info))
{
}

HidDevice::~HidDevice() = default;

HidResult HidDevice::ensureOpen()
{
    if (!m_pluggedIn)
        return HidResult::failure(HidStatus::DeviceGone, QStringLiteral("%1 has been unplugged").arg(m_info.path));
    if (m_connection)
        return HidResult::ok();
    HidResult error;
    m_connection = m_backend.open(m_info, &error);
    if (!m_connection && error.isOk())
        error = HidResult::failure(HidStatus::TransferFailed, QStringLiteral("cannot open %1").arg(m_info.path));
    return m_connection ? HidResult::ok() : error;
}

HidResult HidDevice::SetFeature(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return HidResult::failure(HidStatus::TransferFailed, QStringLiteral("the device reports no feature report"));
    if (HidResult opened = ensureOpen(); !opened)
        return opened;
    return m_connection->setFeature(data, size);
}

HidResult HidDevice::GetFeature(std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return HidResult::failure(HidStatus::TransferFailed, QStringLiteral("the device reports no feature report"));
    if (HidResult opened = ensureOpen(); !opened)
        return opened;
    return m_connection->getFeature(data, size);
}

HidResult HidDevice::checkAccess() const
{
    if (!m_pluggedIn)
        return HidResult::failure(HidStatus::DeviceGone, QStringLiteral("%1 has been unplugged").arg(m_info.path));
    return m_backend.checkAccess(m_info);
}

void HidDevice::close()
{
    m_connection.reset();
}
