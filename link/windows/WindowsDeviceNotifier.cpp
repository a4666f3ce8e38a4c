#include "WindowsDeviceNotifier.h"

#include "Translation.h"
#include "WindowsServiceWait.h"
#include "WindowsText.h"

#include <dbt.h>

namespace winhid {

namespace {

template <typename Function>
Function lookUp(HMODULE module, const char *name)
{
    // Through void(*)(): GCC takes that as "any function" and does not warn
    // about the cast between unrelated function types.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

constexpr wchar_t kWindowClass[] = L"QorvaneHidChanges";

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE) {
        auto *notifier = reinterpret_cast<DeviceNotifier *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(lParam);
        if (notifier != nullptr && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
            std::wstring path;
            if (header != nullptr && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
                path = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W *>(header)->dbcc_name;
            notifier->noteChange(
                wParam == DBT_DEVICEARRIVAL ? DeviceNotifier::Change::Arrival : DeviceNotifier::Change::Removal, path);
        } else if (notifier != nullptr && wParam == DBT_DEVNODES_CHANGED) {
            notifier->noteChange(DeviceNotifier::Change::Arrival, {});
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD CALLBACK cmCallback(CmNotification, void *context, DWORD action, CmNotifyInterfaceEvent *data, DWORD)
{
    auto *notifier = static_cast<DeviceNotifier *>(context);
    const std::wstring path = data != nullptr ? std::wstring(data->SymbolicLink) : std::wstring();
    if (action == kCmNotifyActionInterfaceRemoval)
        notifier->noteChange(DeviceNotifier::Change::Removal, path);
    else if (action == kCmNotifyActionInterfaceArrival)
        notifier->noteChange(DeviceNotifier::Change::Arrival, path);
    return ERROR_SUCCESS;
}

VOID CALLBACK lookAgainCallback(void *event, BOOLEAN)
{
    SetEvent(static_cast<HANDLE>(event));
}

} // namespace

DeviceNotifier::DeviceNotifier(const HidWarningSink &warn)
    : m_warn(warn)
{
    m_changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_changed == nullptr)
        return;
    m_plugAndPlay = std::make_unique<ServiceStartWait>(L"PlugPlay", m_changed);
    if (m_plugAndPlay->isWaiting())
        return;
    m_plugAndPlay.reset();
    if (!startNotification()) {
        CloseHandle(m_changed);
        m_changed = nullptr;
    }
}

DeviceNotifier::~DeviceNotifier()
{
    stop();
    if (m_changed != nullptr)
        CloseHandle(m_changed);
}

bool DeviceNotifier::startNotification()
{
    if (startCmNotification() || startWindowNotification())
        return true;
    m_warn(translated("cannot watch for HID devices being plugged in; the list stays as first found"));
    return false;
}

bool DeviceNotifier::startCmNotification()
{
    m_cfgmgr = LoadLibraryW(L"cfgmgr32.dll");
    if (m_cfgmgr == nullptr)
        return false;
    const auto cmRegister = lookUp<CmRegisterNotification>(m_cfgmgr, "CM_Register_Notification");
    m_cmUnregister = lookUp<CmUnregisterNotification>(m_cfgmgr, "CM_Unregister_Notification");
    if (cmRegister != nullptr && m_cmUnregister != nullptr) {
        CmNotifyFilter filter{};
        filter.cbSize = sizeof filter;
        filter.FilterType = kCmNotifyFilterTypeDeviceInterface;
        HidD_GetHidGuid(&filter.u.ClassGuid);
        if (cmRegister(&filter, this, cmCallback, &m_cmHandle) == kCmSuccess)
            return true;
        m_cmHandle = nullptr;
    }
    FreeLibrary(m_cfgmgr);
    m_cfgmgr = nullptr;
    return false;
}

bool DeviceNotifier::startWindowNotification()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // A second backend in the same program finds the class registered already.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (m_window == nullptr)
        return false;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    m_windowRegistration = RegisterDeviceNotificationW(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (m_windowRegistration == nullptr) {
        m_warn(failureDetail("RegisterDeviceNotification", systemMessage(GetLastError())));
        DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    return true;
}

void DeviceNotifier::stop()
{
    // Its thread may set the event until it has ended.
    m_plugAndPlay.reset();
    // Each waits for a callback that is running right now.
    if (m_lookAgain != nullptr)
        DeleteTimerQueueTimer(nullptr, m_lookAgain, INVALID_HANDLE_VALUE);
    m_lookAgain = nullptr;
    if (m_cmHandle != nullptr)
        m_cmUnregister(m_cmHandle);
    if (m_cfgmgr != nullptr)
        FreeLibrary(m_cfgmgr);
    if (m_windowRegistration != nullptr)
        UnregisterDeviceNotification(m_windowRegistration);
    if (m_window != nullptr)
        DestroyWindow(m_window);
    m_cmHandle = nullptr;
    m_cfgmgr = nullptr;
    m_cmUnregister = nullptr;
    m_windowRegistration = nullptr;
    m_window = nullptr;
}

const char *DeviceNotifier::source() const
{
    if (m_plugAndPlay != nullptr)
        return "none yet (waiting for the PlugPlay service)";
    if (m_cmHandle != nullptr)
        return "CM_Register_Notification";
    if (m_windowRegistration != nullptr)
        return "RegisterDeviceNotification";
    return "none";
}

void DeviceNotifier::noteChange(Change change, const std::wstring &path)
{
    if (!path.empty()) {
        const std::string key = foldCase(toUtf8(path));
        AcquireSRWLockExclusive(&m_lock);
        if (change == Change::Arrival) {
            m_changes.arrived.insert(key);
        } else {
            m_changes.arrived.erase(key);
            m_changes.removed.insert(key);
        }
        ReleaseSRWLockExclusive(&m_lock);
    }
    SetEvent(m_changed);
}

void DeviceNotifier::lookAgainAfter(unsigned milliseconds)
{
    if (m_changed == nullptr)
        return;
    // Waits for a callback that runs right now, which only sets the event:
    // none may be left to run once stop() has closed it.
    if (m_lookAgain != nullptr)
        DeleteTimerQueueTimer(nullptr, m_lookAgain, INVALID_HANDLE_VALUE);
    m_lookAgain = nullptr;
    if (!CreateTimerQueueTimer(&m_lookAgain, nullptr, lookAgainCallback, m_changed, milliseconds, 0,
                               WT_EXECUTEONLYONCE))
        m_lookAgain = nullptr;
}

InterfaceChanges DeviceNotifier::takeChanges()
{
    // The service runs now. What arrived while it did not is found by the
    // scan that follows this call.
    if (m_plugAndPlay != nullptr && !m_plugAndPlay->isWaiting()) {
        m_plugAndPlay.reset();
        startNotification();
    }
    // Sent messages are delivered inside PeekMessage whatever the filter;
    // posted ones are taken for our window only, so that a caller's own
    // windows keep theirs.
    if (m_window != nullptr) {
        MSG message;
        while (PeekMessageW(&message, m_window, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Reset before the caller scans: a change during the scan sets it again.
    ResetEvent(m_changed);

    InterfaceChanges changes;
    AcquireSRWLockExclusive(&m_lock);
    std::swap(changes, m_changes);
    ReleaseSRWLockExclusive(&m_lock);
    return changes;
}

} // namespace winhid
