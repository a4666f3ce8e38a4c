#include "SequenceLock.h"

#include "HidDevice.h"

SequenceLock::SequenceLock(HidDevice *device)
{
    if (device != nullptr)
        tryOnce(device);
}

SequenceLock::SequenceLock(HidDevice *device, const LockWait &wait)
{
    if (device == nullptr)
        return;
    const SteadyTime start = wait.now();
    while (!tryOnce(device)) {
        if (m_result.status != HidStatus::Busy)
            return;
        if (wait.now() - start >= kSequenceLockWait) {
            m_result =
                HidResult::failure(HidStatus::Busy, device->info().path + " stayed locked by another program for "
                                                        + std::to_string(kSequenceLockWaitMs) + " ms");
            return;
        }
        wait.pause(kSequenceLockPollMs);
    }
}

bool SequenceLock::tryOnce(HidDevice *device)
{
    m_result = device->tryLockExclusive();
    if (m_result)
        m_held = device;
    return m_result.isOk();
}

SequenceLock::~SequenceLock()
{
    if (m_held != nullptr)
        m_held->unlockExclusive();
}
