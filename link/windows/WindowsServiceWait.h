#pragma once

// Waits for a Windows service to run, on a thread of its own that sleeps in
// the kernel until the service manager says so.
//
// The notifier needs this for the Plug and Play service under Wine. Wine
// delivers every device notification of a process through one thread, which
// it starts at the process's first registration; that thread connects to
// the service once, and when the service is not running yet it ends, and
// the process never hears of a device again although its registration
// succeeded. The first program after Wine's server starts races the service
// it starts, and on a loaded machine it can win. On Windows the service
// always runs, and nothing waits.

#include "WindowsHidApi.h"

#include <winsvc.h>

#include <atomic>

namespace winhid {

class ServiceStartWait {
public:
    // Sets `ready` once the service called `name` runs. When it runs
    // already, or cannot be asked about or waited for (no such service, no
    // access), there is nothing to wait for: isWaiting() is false at once
    // and `ready` is left alone.
    ServiceStartWait(const wchar_t *name, HANDLE ready);
    // Ends the wait, if it is still on, without setting `ready`.
    ~ServiceStartWait();
    ServiceStartWait(const ServiceStartWait &) = delete;
    ServiceStartWait &operator=(const ServiceStartWait &) = delete;

    // False once the service runs, or the wait could not go on.
    bool isWaiting() const { return m_waiting.load(); }

private:
    static DWORD WINAPI waitThread(void *self);
    static VOID CALLBACK statusChanged(void *notify);
    // False when told to stop. True when the service runs, and also when
    // the manager cannot tell: the caller then goes on as if it ran.
    bool waitUntilRunning();

    SC_HANDLE m_manager = nullptr;
    SC_HANDLE m_service = nullptr;
    HANDLE m_ready;
    HANDLE m_stop = nullptr;
    HANDLE m_thread = nullptr;
    // Filled in by the service manager; only the wait thread touches it.
    SERVICE_NOTIFYW m_notify{};
    bool m_notified = false;
    std::atomic<bool> m_waiting{false};
};

} // namespace winhid
