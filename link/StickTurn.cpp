#include "StickTurn.h"

#include "HidDevice.h"
#include "Translation.h"

HidResult StickTurn::stayedLocked(const std::string &path)
{
    // TRANSLATORS: %1 is the device's path, %2 how long this program waited.
    const std::string pattern = translated("%1 stayed locked by another program for %2 ms");
    return HidResult::failure(HidStatus::Busy, withArguments(pattern, {path, std::to_string(kStickTurnWaitMs)}));
}

void StickTurn::Grant::grant(const HidResult &result)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_result = result;
    m_ended.notify_all();
}

bool StickTurn::Grant::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_ended.wait_for(guard, timeout, [this] { return m_result.has_value(); });
}

std::optional<HidResult> StickTurn::Grant::result() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_result;
}

StickTurn::StickTurn(HidDevice *device)
{
    if (device != nullptr)
        tryOnce(device);
}

StickTurn::StickTurn(HidDevice *device, const Wait &wait)
{
    if (device == nullptr || tryOnce(device) || m_result.status != HidStatus::Busy)
        return;
    const SteadyTime deadline = wait.now() + kStickTurnWait;
    Grant grant;
    // Given up when it goes out of scope, granted or not: a lock granted
    // after the deadline is let go at once.
    const std::unique_ptr<LockRequest> request =
        callWhenFree(*device, [&grant](const HidResult &result) { grant.grant(result); });
    for (SteadyTime now = wait.now(); now < deadline; now = wait.now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (!wait.sleep(grant, left))
            continue;
        m_result = *grant.result();
        if (m_result)
            tryOnce(device); // granted: taken at once
        return;
    }
    m_result = stayedLocked(device->info().path);
}

std::unique_ptr<LockRequest> StickTurn::callWhenFree(HidDevice &device, const LockGranted &free)
{
    return device.waitForLock(free);
}

bool StickTurn::tryOnce(HidDevice *device)
{
    m_result = device->tryLock();
    if (m_result)
        m_held = device;
    return m_result.isOk();
}

StickTurn::~StickTurn()
{
    if (m_held != nullptr)
        m_held->unlock();
}
