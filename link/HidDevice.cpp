#include "HidDevice.h"

#include "Translation.h"

#include <algorithm>

namespace {

HidResult unplugged(const std::string &path)
{
    // TRANSLATORS: %1 is the device's path.
    return HidResult::failure(HidStatus::DeviceGone, withArguments(translated("%1 has been unplugged"), {path}));
}

HidResult noFeatureReport()
{
    return HidResult::failure(HidStatus::TransferFailed, translated("the device reports no feature report"));
}

} // namespace

HidDevice::HidDevice(HidBackend &backend, HidDeviceInfo info)
    : m_backend(backend)
    , m_info(std::move(info))
{
}

HidDevice::~HidDevice() = default;

HidResult HidDevice::ensureOpen()
{
    if (!m_pluggedIn)
        return unplugged(m_info.path);
    if (m_connection)
        return HidResult::ok();
    HidResult error;
    m_connection = m_backend.open(m_info, &error);
    if (!m_connection && error.isOk()) {
        // TRANSLATORS: %1 is the device's path.
        const std::string unopened = translated("cannot open %1");
        error = HidResult::failure(HidStatus::TransferFailed, withArguments(unopened, {m_info.path}));
    }
    return m_connection ? HidResult::ok() : error;
}

std::size_t HidDevice::featureTransferSize(std::uint8_t reportId, std::size_t size) const
{
    const auto declared = m_info.featureReportLengths.find(reportId);
    if (declared == m_info.featureReportLengths.end())
        return size;
    return std::min<std::size_t>(declared->second, size);
}

HidResult HidDevice::SetFeature(const std::uint8_t *data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return noFeatureReport();
    if (HidResult opened = ensureOpen(); !opened)
        return opened;
    return m_connection->setFeature(data, featureTransferSize(data[0], size));
}

HidResult HidDevice::GetFeature(std::uint8_t *data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return noFeatureReport();
    if (HidResult opened = ensureOpen(); !opened)
        return opened;
    HidResult fetched = m_connection->getFeature(data, featureTransferSize(data[0], size));
    if (fetched.transferred > size) // a backend that claims more than it had room for
        fetched.transferred = size;
    return fetched;
}

HidResult HidDevice::checkAccess() const
{
    if (!m_pluggedIn)
        return unplugged(m_info.path);
    return m_backend.checkAccess(m_info);
}

HidResult HidDevice::tryLock()
{
    if (HidResult opened = ensureOpen(); !opened)
        return opened;
    HidResult locked = m_connection->tryLock();
    if (locked)
        m_locked = true;
    return locked;
}

std::unique_ptr<LockRequest> HidDevice::waitForLock(const LockGranted &granted)
{
    if (HidResult opened = ensureOpen(); !opened) {
        granted(opened);
        return nullptr;
    }
    return m_connection->waitForLock(granted);
}

void HidDevice::unlock()
{
    // A connection closed meanwhile took its lock with it.
    if (!m_locked || !m_connection)
        return;
    m_locked = false;
    m_connection->unlock();
}

bool HidDevice::stillAttached() const
{
    return m_pluggedIn && (!m_connection || m_connection->stillAttached());
}

void HidDevice::markUnplugged()
{
    m_pluggedIn = false;
    close();
}

void HidDevice::close()
{
    m_locked = false;
    m_connection.reset();
}
