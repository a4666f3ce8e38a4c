#include "WindowsServiceWait.h"

namespace winhid {

ServiceStartWait::ServiceStartWait(const wchar_t *name, HANDLE ready)
    : m_ready(ready)
{
    m_manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (m_manager == nullptr)
        return;
    m_service = OpenServiceW(m_manager, name, SERVICE_QUERY_STATUS);
    if (m_service == nullptr)
        return;
    // Asked first, so that where the service runs (always, on Windows) the
    // caller goes on at once rather than after a thread has started.
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(m_service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE *>(&status), sizeof status,
                              &needed)
        || status.dwCurrentState == SERVICE_RUNNING)
        return;
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_stop == nullptr)
        return;
    m_waiting = true;
    m_thread = CreateThread(nullptr, 0, waitThread, this, 0, nullptr);
    if (m_thread == nullptr)
        m_waiting = false;
}

ServiceStartWait::~ServiceStartWait()
{
    if (m_thread != nullptr) {
        SetEvent(m_stop);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    if (m_stop != nullptr)
        CloseHandle(m_stop);
    // Closing the service's handle also withdraws a notification still
    // asked for, before m_notify goes away.
    if (m_service != nullptr)
        CloseServiceHandle(m_service);
    if (m_manager != nullptr)
        CloseServiceHandle(m_manager);
}

DWORD WINAPI ServiceStartWait::waitThread(void *self)
{
    auto *wait = static_cast<ServiceStartWait *>(self);
    const bool stopped = !wait->waitUntilRunning();
    wait->m_waiting = false;
    if (!stopped)
        SetEvent(wait->m_ready);
    return 0;
}

VOID CALLBACK ServiceStartWait::statusChanged(void *notify)
{
    auto *wait = static_cast<ServiceStartWait *>(static_cast<SERVICE_NOTIFYW *>(notify)->pContext);
    wait->m_notified = true;
}

bool ServiceStartWait::waitUntilRunning()
{
    for (;;) {
        m_notify = {};
        m_notify.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
        m_notify.pfnNotifyCallback = statusChanged;
        m_notify.pContext = this;
        m_notified = false;
        // Answered at once when the service runs already.
        if (NotifyServiceStatusChangeW(m_service, SERVICE_NOTIFY_RUNNING, &m_notify) != ERROR_SUCCESS)
            return true;
        // The answer comes as a call queued to this thread, which it runs
        // only in an alertable wait.
        while (!m_notified) {
            const DWORD woke = WaitForSingleObjectEx(m_stop, INFINITE, TRUE);
            if (woke == WAIT_OBJECT_0)
                return false;
            if (woke != WAIT_IO_COMPLETION)
                return true;
        }
        if (m_notify.dwNotificationStatus != ERROR_SUCCESS || m_notify.ServiceStatus.dwCurrentState == SERVICE_RUNNING)
            return true;
    }
}

} // namespace winhid
