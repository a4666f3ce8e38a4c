#include "SequenceLock.h"

#include "HidDevice.h"

SequenceLock::SequenceLock(HidDevice *device, const PauseFunction &pause)
{
    if (device == nullptr)
        return;
    constexpr int kAttempts = kSequenceLockWaitMs / kSequenceLockPollMs + 1;
    for (int attempt = 1;; ++attempt) {
        m_result = device->tryLockExclusive();
        if (m_result) {
            m_held = device;
            return;
        }
        if (m_result.status != HidStatus::Busy)
            return;
        if (attempt == kAttempts)
            break;
        pause(kSequenceLockPollMs);
    }
    m_result = HidResult::failure(HidStatus::Busy, device->info().path + " stayed locked by another program for "
                                                       + std::to_string(kSequenceLockWaitMs) + " ms");
}

SequenceLock::~SequenceLock()
{
    if (m_held != nullptr)
        m_held->unlockExclusive();
}
