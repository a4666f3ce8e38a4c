#include "WindowsHidConnection.h"

#include "Translation.h"
#include "WindowsText.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace winhid {

namespace {

HidResult lockFailure(const std::string &path, DWORD error)
{
    return HidResult::failure(HidStatus::TransferFailed, failureDetail(lockStep(path), systemMessage(error)));
}

// Windows moves a feature report at the device's FeatureReportByteLength and
// nothing else: a shorter buffer is refused, and the class driver cuts the
// report to its own declared length on the way to the device. The caller's
// buffer goes through one of that length:
//  - set: the first min(size, length) bytes are sent, zero-padded to the
//    length. The zeros never reach the device beyond the report's own
//    length, and a report shorter than `size` could not carry the rest on
//    any system (HidDevice cuts to the report's length on Linux as well).
//  - get: the reply is copied back up to `size`. Windows does not say how
//    many bytes the device actually answered, so `transferred` is that
//    copy's length; bytes beyond it in the caller's buffer stay untouched.
// A mutex belongs to the thread that waited for it, and only that thread
// may release it. A wait for the lock on a thread of its own therefore
// goes on as a hold: the thread that got the mutex keeps it for the
// connection until the connection lets go, and then releases it itself.
struct MutexHold {
    std::mutex mutex; // guards everything below
    std::condition_variable changed;
    LockGranted granted;  // empty once given up
    bool holding = false; // the thread holds the mutex
    bool taken = false;   // the connection's tryLock() took it from the thread
    bool letGo = false;   // the connection let go, or the wait was given up
    bool ended = false;   // the thread has finished
    UniqueHandle giveUp;  // an event: the wait was given up before the mutex came
};

void holdTheMutex(std::shared_ptr<MutexHold> hold, UniqueHandle lock, std::string path)
{
    HANDLE waited[] = {lock.get(), hold->giveUp.get()};
    const DWORD woken = WaitForMultipleObjects(2, waited, FALSE, INFINITE);
    const DWORD error = GetLastError();
    std::unique_lock<std::mutex> guard(hold->mutex);
    if (woken == WAIT_OBJECT_0 || woken == WAIT_ABANDONED_0) {
        hold->holding = true;
        if (const LockGranted granted = std::exchange(hold->granted, nullptr))
            granted(HidResult::ok());
        else
            hold->letGo = true; // given up as it came
        hold->changed.wait(guard, [&hold] { return hold->letGo; });
        ReleaseMutex(lock.get());
        hold->holding = false;
    } else if (const LockGranted granted = std::exchange(hold->granted, nullptr)) {
        if (woken == WAIT_OBJECT_0 + 1) {
            // TRANSLATORS: Why a wait for the device failed, for "%1: %2".
            granted(HidResult::failure(HidStatus::Busy, failureDetail(path, translated("the wait was given up"))));
        } else {
            granted(lockFailure(path, error));
        }
    }
    hold->ended = true;
}

class MutexRequest final : public LockRequest {
public:
    explicit MutexRequest(std::shared_ptr<MutexHold> hold)
        : m_hold(std::move(hold))
    {
    }
    ~MutexRequest() override
    {
        const std::lock_guard<std::mutex> guard(m_hold->mutex);
        m_hold->granted = nullptr;
        if (m_hold->holding && !m_hold->taken) {
            m_hold->letGo = true;
            m_hold->changed.notify_all();
        } else if (!m_hold->holding) {
            SetEvent(m_hold->giveUp.get());
        }
    }
    MutexRequest(const MutexRequest &) = delete;
    MutexRequest &operator=(const MutexRequest &) = delete;

private:
    std::shared_ptr<MutexHold> m_hold;
};

class WindowsHidConnection final : public HidConnection {
public:
    WindowsHidConnection(UniqueHandle handle, std::wstring widePath, std::string path, std::uint32_t reportLength)
        : m_handle(std::move(handle))
        , m_widePath(std::move(widePath))
        , m_path(std::move(path))
        , m_buffer(reportLength)
    {
    }
    ~WindowsHidConnection() override { unlock(); }
    WindowsHidConnection(const WindowsHidConnection &) = delete;
    WindowsHidConnection &operator=(const WindowsHidConnection &) = delete;

    HidResult setFeature(const std::uint8_t *data, std::size_t size) override
    {
        if (HidResult checked = check(FeatureDirection::Set, data, size); !checked)
            return checked;
        const std::size_t moved = std::min(size, m_buffer.size());
        std::fill(m_buffer.begin(), m_buffer.end(), std::uint8_t{0});
        std::memcpy(m_buffer.data(), data, moved);
        if (!HidD_SetFeature(m_handle.get(), m_buffer.data(), static_cast<ULONG>(m_buffer.size())))
            return failure(FeatureDirection::Set, data[0], GetLastError());
        return HidResult::ok(moved);
    }

    HidResult getFeature(std::uint8_t *data, std::size_t size) override
    {
        if (HidResult checked = check(FeatureDirection::Get, data, size); !checked)
            return checked;
        std::fill(m_buffer.begin(), m_buffer.end(), std::uint8_t{0});
        m_buffer[0] = data[0];
        if (!HidD_GetFeature(m_handle.get(), m_buffer.data(), static_cast<ULONG>(m_buffer.size())))
            return failure(FeatureDirection::Get, data[0], GetLastError());
        const std::size_t moved = std::min(size, m_buffer.size());
        std::memcpy(data, m_buffer.data(), moved);
        return HidResult::ok(moved);
    }

    // A named mutex made from the interface path stands in for the file
    // lock of other systems: every program that uses the same name is held
    // off, and a mutex whose owner dies is handed on (WAIT_ABANDONED) rather
    // than left behind. Global, so that programs of other sessions count.
    HidResult tryLock() override
    {
        if (HidResult made = makeMutex(); !made)
            return made;
        if (m_hold) {
            // A wait of this connection got it: its thread holds it for us.
            const std::lock_guard<std::mutex> guard(m_hold->mutex);
            if (m_hold->holding && !m_hold->letGo) {
                m_hold->taken = true;
                m_locked = true;
                return HidResult::ok();
            }
        }
        switch (WaitForSingleObject(m_lock.get(), 0)) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            m_locked = true;
            return HidResult::ok();
        case WAIT_TIMEOUT: {
            // TRANSLATORS: %1 is the device's path.
            const std::string busy = translated("%1 is locked by another program");
            return HidResult::failure(HidStatus::Busy, withArguments(busy, {m_path}));
        }
        default:
            return lockFailure(m_path, GetLastError());
        }
    }

    void unlock() override
    {
        if (m_locked && m_hold && m_hold->taken) {
            const std::lock_guard<std::mutex> guard(m_hold->mutex);
            m_hold->letGo = true;
            m_hold->changed.notify_all();
            m_hold.reset();
        } else if (m_locked) {
            ReleaseMutex(m_lock.get());
        }
        m_locked = false;
    }

    std::unique_ptr<LockRequest> waitForLock(LockGranted granted) override
    {
        if (HidResult made = makeMutex(); !made) {
            granted(made);
            return nullptr;
        }
        if (m_hold) {
            // A wait given up that is still waiting keeps its place.
            const std::lock_guard<std::mutex> guard(m_hold->mutex);
            if (!m_hold->holding && !m_hold->ended && WaitForSingleObject(m_hold->giveUp.get(), 0) == WAIT_TIMEOUT) {
                m_hold->granted = std::move(granted);
                return std::make_unique<MutexRequest>(m_hold);
            }
        }
        HANDLE process = GetCurrentProcess();
        HANDLE duplicate = nullptr;
        if (!DuplicateHandle(process, m_lock.get(), process, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
            granted(lockFailure(m_path, GetLastError()));
            return nullptr;
        }
        m_hold = std::make_shared<MutexHold>();
        m_hold->giveUp = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_hold->granted = std::move(granted);
        std::thread(holdTheMutex, m_hold, UniqueHandle(duplicate), m_path).detach();
        return std::make_unique<MutexRequest>(m_hold);
    }

private:
    std::string describe(FeatureDirection direction, std::uint8_t reportId) const
    {
        return featureTransferName(direction, reportId, m_path);
    }

    HidResult check(FeatureDirection direction, const std::uint8_t *data, std::size_t size) const
    {
        if (data == nullptr || size == 0) {
            // TRANSLATORS: Why a transfer failed, for "%1: %2".
            const std::string why = translated("empty buffer");
            return HidResult::failure(HidStatus::TransferFailed,
                                      failureDetail(featureTransferName(direction, m_path), why));
        }
        if (m_buffer.empty()) {
            // TRANSLATORS: Why a transfer failed, for "%1: %2".
            const std::string why = translated("the device has no feature report");
            return HidResult::failure(HidStatus::TransferFailed, failureDetail(describe(direction, data[0]), why));
        }
        return HidResult::ok();
    }

    HidResult failure(FeatureDirection direction, std::uint8_t reportId, DWORD error) const
    {
        HidStatus status = statusOf(error);
        // A device that refuses a request and one pulled out mid-request can
        // both end in ERROR_GEN_FAILURE (and a few others): whether the
        // interface can still be opened tells them apart. One try, at once:
        // the caller's pauses between transfers are the joystick's, and a
        // removal that Plug and Play learns of only later reaches the caller
        // as a removal, through the change handle.
        if (status == HidStatus::TransferFailed) {
            DWORD openError = 0;
            if (!openDevice(m_widePath, 0, &openError) && statusOf(openError) == HidStatus::DeviceGone)
                status = HidStatus::DeviceGone;
        }
        return HidResult::failure(status, failureDetail(describe(direction, reportId), systemMessage(error)));
    }

    // The mutex's name: the path folded to one case (Windows spells it in
    // either), its backslashes, which would name a namespace, replaced.
    static std::wstring lockName(const std::string &path)
    {
        std::string name = "Global\\qorvane-hid-" + foldCase(path).substr(0, MAX_PATH - 32);
        std::replace(name.begin() + static_cast<std::ptrdiff_t>(sizeof "Global\\" - 1), name.end(), '\\', '#');
        return toWide(name);
    }

    UniqueHandle m_handle;
    std::wstring m_widePath;
    std::string m_path;
    std::vector<std::uint8_t> m_buffer;
    HidResult makeMutex()
    {
        if (!m_lock) {
            m_lock = UniqueHandle(CreateMutexW(nullptr, FALSE, lockName(m_path).c_str()));
            if (!m_lock)
                return lockFailure(m_path, GetLastError());
        }
        return HidResult::ok();
    }

    UniqueHandle m_lock; // the named mutex, made at the first tryLock() or wait
    bool m_locked = false;
    std::shared_ptr<MutexHold> m_hold; // the last wait on a thread of its own
};

} // namespace

std::unique_ptr<HidConnection> makeConnection(UniqueHandle handle, std::wstring widePath, std::string path,
                                              std::uint32_t reportLength)
{
    return std::make_unique<WindowsHidConnection>(std::move(handle), std::move(widePath), std::move(path),
                                                  reportLength);
}

} // namespace winhid
