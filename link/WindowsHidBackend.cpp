#include "WindowsHidBackend.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dbt.h>
#include <setupapi.h>

// hidsdi.h and hidpi.h come from the DDK in older SDKs and expect the
// DDK's types.
extern "C" {
#include <hidsdi.h>
// After hidsdi.h, which brings the USAGE type that hidpi.h uses.
#include <hidpi.h>
}

#include "WindowsCfgmgr32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {

template <typename Function>
Function lookUp(HMODULE module, const char *name)
{
    // Through void(*)(): GCC takes that as "any function" and does not warn
    // about the cast between unrelated function types.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// --- Text ------------------------------------------------------------------

std::string toUtf8(const wchar_t *text, std::size_t length)
{
    if (length == 0)
        return {};
    const int wideLength = static_cast<int>(length);
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, wideLength, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string toUtf8(const std::wstring &text)
{
    return toUtf8(text.c_str(), text.size());
}

std::wstring toWide(const std::string &text)
{
    if (text.empty())
        return {};
    const int utf8Length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), utf8Length, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), utf8Length, wide.data(), size);
    return wide;
}

// Device paths are ASCII in practice, but the case of their letters depends
// on who reports them (SetupAPI or a notification).
std::string foldCase(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string systemMessage(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::string text = buffer != nullptr ? toUtf8(buffer, length) : std::string();
    if (buffer != nullptr)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = "system error";
    return text + " (error " + std::to_string(error) + ")";
}

HidStatus statusOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return HidStatus::PermissionDenied;
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
        return HidStatus::DeviceGone;
    default:
        return HidStatus::TransferFailed;
    }
}

// --- Handles -----------------------------------------------------------------

struct HandleCloser {
    void operator()(HANDLE handle) const
    {
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
            CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// `access` 0 opens a device for its identification only: that works even
// where the system holds the device for itself (keyboards, mice).
UniqueHandle openDevice(const std::wstring &path, DWORD access, DWORD *error)
{
    HANDLE handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return UniqueHandle(nullptr);
    }
    return UniqueHandle(handle);
}

struct PreparsedDataFreer {
    void operator()(_HIDP_PREPARSED_DATA *data) const { HidD_FreePreparsedData(data); }
};
using UniquePreparsedData = std::unique_ptr<_HIDP_PREPARSED_DATA, PreparsedDataFreer>;

UniquePreparsedData preparsedData(HANDLE handle)
{
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(handle, &preparsed))
        return UniquePreparsedData(nullptr);
    return UniquePreparsedData(preparsed);
}

// FeatureReportByteLength from the device's capabilities; 0 when unknown.
std::uint32_t featureReportByteLength(HANDLE handle)
{
    const UniquePreparsedData preparsed = preparsedData(handle);
    HIDP_CAPS caps{};
    if (!preparsed || HidP_GetCaps(preparsed.get(), &caps) != HIDP_STATUS_SUCCESS)
        return 0;
    return caps.FeatureReportByteLength;
}

// What the collection's feature items say about its reports. Each top-level
// collection is a device of its own on Windows, so a joystick collection
// and a vendor collection of one interface are two devices with the same
// IDs, and only this tells the one with the settings report.
struct FeatureReportsOfCollection {
    std::uint32_t byteLength = 0;
    std::optional<std::set<std::uint8_t>> ids; // unset when the preparsed data cannot be had
};

// Adds the report IDs of `count` feature items, values or buttons as
// `getCaps` (HidP_GetValueCaps or HidP_GetButtonCaps) hands them out; false
// when it fails.
template <typename Caps, typename GetCaps>
bool addFeatureReportIds(GetCaps getCaps, USHORT count, PHIDP_PREPARSED_DATA preparsed, std::set<std::uint8_t> &ids)
{
    if (count == 0)
        return true;
    std::vector<Caps> items(count);
    if (getCaps(HidP_Feature, items.data(), &count, preparsed) != HIDP_STATUS_SUCCESS)
        return false;
    for (USHORT i = 0; i < count && i < items.size(); ++i)
        ids.insert(items[i].ReportID);
    return true;
}

FeatureReportsOfCollection featureReports(HANDLE handle)
{
    FeatureReportsOfCollection reports;
    const UniquePreparsedData preparsed = preparsedData(handle);
    HIDP_CAPS caps{};
    if (!preparsed || HidP_GetCaps(preparsed.get(), &caps) != HIDP_STATUS_SUCCESS)
        return reports;
    reports.byteLength = caps.FeatureReportByteLength;
    std::set<std::uint8_t> ids;
    const PHIDP_PREPARSED_DATA data = preparsed.get();
    const bool listed =
        caps.FeatureReportByteLength == 0 // no feature report at all
        || (addFeatureReportIds<HIDP_VALUE_CAPS>(HidP_GetValueCaps, caps.NumberFeatureValueCaps, data, ids)
            && addFeatureReportIds<HIDP_BUTTON_CAPS>(HidP_GetButtonCaps, caps.NumberFeatureButtonCaps, data, ids));
    if (!listed)
        return reports;
    // Report ID 0 stands for "no numbered reports", which no frame of ours is.
    ids.erase(0);
    reports.ids = std::move(ids);
    return reports;
}

// At most kMaxProductNameUnits; a surrogate pair cut at that limit is
// dropped whole.
std::string productString(HANDLE handle)
{
    constexpr std::size_t kMaxUnits = kMaxProductNameUnits;
    wchar_t buffer[kMaxUnits + 2] = {};
    if (!HidD_GetProductString(handle, buffer, static_cast<ULONG>(sizeof buffer - sizeof(wchar_t))))
        return {};
    std::size_t length = 0;
    while (length < kMaxUnits && buffer[length] != L'\0')
        ++length;
    if (length == kMaxUnits && buffer[length] != L'\0' && buffer[length - 1] >= 0xD800 && buffer[length - 1] <= 0xDBFF)
        --length;
    return toUtf8(buffer, length);
}

// The USB serial number string; empty when the device has none.
std::string serialNumberString(HANDLE handle)
{
    constexpr std::size_t kMaxUnits = 126; // a USB string descriptor holds no more
    wchar_t buffer[kMaxUnits + 1] = {};
    if (!HidD_GetSerialNumberString(handle, buffer, static_cast<ULONG>(sizeof buffer - sizeof(wchar_t))))
        return {};
    return toUtf8(buffer, wcsnlen(buffer, kMaxUnits));
}

std::string setupClassGuid(HDEVINFO set, SP_DEVINFO_DATA &deviceData)
{
    wchar_t text[64] = {};
    DWORD type = 0;
    if (SetupDiGetDeviceRegistryPropertyW(set, &deviceData, SPDRP_CLASSGUID, &type, reinterpret_cast<BYTE *>(text),
                                          sizeof text - sizeof(wchar_t), nullptr)
        && type == REG_SZ) {
        return toUtf8(text, wcsnlen(text, 63));
    }
    // SetupAPI fills ClassGuid from the same registry value; use it when the
    // text cannot be had.
    if (deviceData.ClassGuid == GUID{})
        return {};
    const GUID &g = deviceData.ClassGuid;
    char formatted[40];
    std::snprintf(formatted, sizeof formatted, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return formatted;
}

// --- Transfers ---------------------------------------------------------------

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
        if (HidResult checked = check("set", data, size); !checked)
            return checked;
        const std::size_t moved = std::min(size, m_buffer.size());
        std::fill(m_buffer.begin(), m_buffer.end(), std::uint8_t{0});
        std::memcpy(m_buffer.data(), data, moved);
        if (!HidD_SetFeature(m_handle.get(), m_buffer.data(), static_cast<ULONG>(m_buffer.size())))
            return failure("set", data[0], GetLastError());
        return HidResult::ok(moved);
    }

    HidResult getFeature(std::uint8_t *data, std::size_t size) override
    {
        if (HidResult checked = check("get", data, size); !checked)
            return checked;
        std::fill(m_buffer.begin(), m_buffer.end(), std::uint8_t{0});
        m_buffer[0] = data[0];
        if (!HidD_GetFeature(m_handle.get(), m_buffer.data(), static_cast<ULONG>(m_buffer.size())))
            return failure("get", data[0], GetLastError());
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
        if (!m_lock) {
            m_lock = UniqueHandle(CreateMutexW(nullptr, FALSE, lockName(m_path).c_str()));
            if (!m_lock)
                return HidResult::failure(HidStatus::TransferFailed,
                                          "lock " + m_path + ": " + systemMessage(GetLastError()));
        }
        switch (WaitForSingleObject(m_lock.get(), 0)) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            m_locked = true;
            return HidResult::ok();
        case WAIT_TIMEOUT:
            return HidResult::failure(HidStatus::Busy, m_path + " is locked by another program");
        default:
            return HidResult::failure(HidStatus::TransferFailed,
                                      "lock " + m_path + ": " + systemMessage(GetLastError()));
        }
    }

    void unlock() override
    {
        if (m_locked)
            ReleaseMutex(m_lock.get());
        m_locked = false;
    }

private:
    std::string describe(const char *kind, std::uint8_t reportId) const
    {
        return featureTransferName(kind, reportId, m_path);
    }

    HidResult check(const char *kind, const std::uint8_t *data, std::size_t size) const
    {
        if (data == nullptr || size == 0)
            return HidResult::failure(HidStatus::TransferFailed,
                                      std::string(kind) + " feature report on " + m_path + ": empty buffer");
        if (m_buffer.empty())
            return HidResult::failure(HidStatus::TransferFailed,
                                      describe(kind, data[0]) + ": the device has no feature report");
        return HidResult::ok();
    }

    HidResult failure(const char *kind, std::uint8_t reportId, DWORD error) const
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
        return HidResult::failure(status, describe(kind, reportId) + ": " + systemMessage(error));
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
    UniqueHandle m_lock; // the named mutex, made at the first tryLock()
    bool m_locked = false;
};

// --- The message-only window --------------------------------------------------

constexpr wchar_t kWindowClass[] = L"QorvaneHidChanges";

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE) {
        auto *backend = reinterpret_cast<WindowsHidBackend *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(lParam);
        if (backend != nullptr && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
            std::wstring removed;
            if (wParam == DBT_DEVICEREMOVECOMPLETE && header != nullptr
                && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
                removed = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W *>(header)->dbcc_name;
            }
            backend->noteChange(removed);
        } else if (backend != nullptr && wParam == DBT_DEVNODES_CHANGED) {
            backend->noteChange({});
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD CALLBACK cmCallback(CmNotification, void *context, DWORD action, CmNotifyInterfaceEvent *data, DWORD)
{
    auto *backend = static_cast<WindowsHidBackend *>(context);
    if (action == kCmNotifyActionInterfaceRemoval)
        backend->noteChange(data != nullptr ? std::wstring(data->SymbolicLink) : std::wstring());
    else if (action == kCmNotifyActionInterfaceArrival)
        backend->noteChange({});
    return ERROR_SUCCESS;
}

} // namespace

std::unique_ptr<HidBackend> makeSystemHidBackend()
{
    return std::make_unique<WindowsHidBackend>();
}

std::string accessAdvice()
{
    // Windows refuses a device that another program holds exclusively.
    return "Another program may hold the joystick open; close it and try again.";
}

struct WindowsHidBackend::Notifier {
    // CM_Register_Notification
    HMODULE cfgmgr = nullptr;
    CmNotification cmHandle = nullptr;
    CmUnregisterNotification cmUnregister = nullptr;
    // RegisterDeviceNotification
    HWND window = nullptr;
    HDEVNOTIFY windowRegistration = nullptr;

    // Interfaces reported gone since the last processChanges(): a device
    // that comes back under the same path before the next scan must still
    // get a new instance key. Written by the callbacks, maybe on another thread.
    SRWLOCK lock = SRWLOCK_INIT;
    std::set<std::string> removed;
};

WindowsHidBackend::WindowsHidBackend()
    : m_notifier(std::make_unique<Notifier>())
{
    m_changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Notifications first: a device that arrives during the scan is then in
    // the scan or in a notification, never in neither.
    if (m_changed != nullptr && !startCmNotification() && !startWindowNotification()) {
        warn("cannot watch for HID devices being plugged in; the list stays as first found");
        CloseHandle(m_changed);
        m_changed = nullptr;
    }
    rescan();
}

WindowsHidBackend::~WindowsHidBackend()
{
    stopNotifications();
    if (m_changed != nullptr)
        CloseHandle(m_changed);
}

bool WindowsHidBackend::startCmNotification()
{
    Notifier &n = *m_notifier;
    n.cfgmgr = LoadLibraryW(L"cfgmgr32.dll");
    if (n.cfgmgr == nullptr)
        return false;
    const auto cmRegister = lookUp<CmRegisterNotification>(n.cfgmgr, "CM_Register_Notification");
    n.cmUnregister = lookUp<CmUnregisterNotification>(n.cfgmgr, "CM_Unregister_Notification");
    if (cmRegister != nullptr && n.cmUnregister != nullptr) {
        CmNotifyFilter filter{};
        filter.cbSize = sizeof filter;
        filter.FilterType = kCmNotifyFilterTypeDeviceInterface;
        HidD_GetHidGuid(&filter.u.ClassGuid);
        if (cmRegister(&filter, this, cmCallback, &n.cmHandle) == kCmSuccess)
            return true;
        n.cmHandle = nullptr;
    }
    FreeLibrary(n.cfgmgr);
    n.cfgmgr = nullptr;
    return false;
}

bool WindowsHidBackend::startWindowNotification()
{
    Notifier &n = *m_notifier;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // A second backend in the same program finds the class registered already.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    n.window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (n.window == nullptr)
        return false;
    SetWindowLongPtrW(n.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    n.windowRegistration = RegisterDeviceNotificationW(n.window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (n.windowRegistration == nullptr) {
        warn("RegisterDeviceNotification: " + systemMessage(GetLastError()));
        DestroyWindow(n.window);
        n.window = nullptr;
        return false;
    }
    return true;
}

void WindowsHidBackend::stopNotifications()
{
    Notifier &n = *m_notifier;
    // Waits for a callback that is running right now.
    if (n.cmHandle != nullptr)
        n.cmUnregister(n.cmHandle);
    if (n.cfgmgr != nullptr)
        FreeLibrary(n.cfgmgr);
    if (n.windowRegistration != nullptr)
        UnregisterDeviceNotification(n.windowRegistration);
    if (n.window != nullptr)
        DestroyWindow(n.window);
    n = {};
}

const char *WindowsHidBackend::notificationSource() const
{
    if (m_notifier->cmHandle != nullptr)
        return "CM_Register_Notification";
    if (m_notifier->windowRegistration != nullptr)
        return "RegisterDeviceNotification";
    return "none";
}

void WindowsHidBackend::noteChange(const std::wstring &removedPath)
{
    if (!removedPath.empty()) {
        AcquireSRWLockExclusive(&m_notifier->lock);
        m_notifier->removed.insert(foldCase(toUtf8(removedPath)));
        ReleaseSRWLockExclusive(&m_notifier->lock);
    }
    SetEvent(m_changed);
}

HidChangeHandle WindowsHidBackend::changeHandle() const
{
    return m_changed != nullptr ? m_changed : kNoChangeHandle;
}

bool WindowsHidBackend::processChanges()
{
    if (m_changed == nullptr)
        return false;
    // Sent messages are delivered inside PeekMessage whatever the filter;
    // posted ones are taken for our window only, so that a caller's own
    // windows keep theirs.
    if (m_notifier->window != nullptr) {
        MSG message;
        while (PeekMessageW(&message, m_notifier->window, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Reset before scanning: a change during the scan sets it again.
    ResetEvent(m_changed);

    std::set<std::string> removed;
    AcquireSRWLockExclusive(&m_notifier->lock);
    removed.swap(m_notifier->removed);
    ReleaseSRWLockExclusive(&m_notifier->lock);

    const std::vector<HidDeviceInfo> before = devices();
    for (const std::string &path : removed)
        m_registry.remove(path);
    rescan();
    return before != devices();
}

void WindowsHidBackend::rescan()
{
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        warn("cannot list the HID devices: " + systemMessage(GetLastError()));
        return;
    }
    std::set<std::string> present;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &interfaceData); ++index) {
        DWORD needed = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &needed, nullptr);
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        // DWORD-sized elements keep the detail structure aligned.
        std::vector<DWORD> storage((needed + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto *detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W *>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        SP_DEVINFO_DATA deviceData{};
        deviceData.cbSize = sizeof deviceData;
        if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, needed, nullptr, &deviceData))
            continue;
        const std::wstring widePath = detail->DevicePath;
        const std::string path = toUtf8(widePath);
        const std::string key = foldCase(path);
        present.insert(key);
        if (m_registry.contains(key))
            continue; // identification does not change while the device stays

        // A device that cannot even be opened for its identification (it
        // went during the scan, say) is left for the next scan.
        const UniqueHandle handle = openDevice(widePath, 0, nullptr);
        if (!handle)
            continue;
        HidDeviceInfo info;
        info.path = path;
        info.setupClassGuid = setupClassGuid(set, deviceData);
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (HidD_GetAttributes(handle.get(), &attributes)) {
            info.vendorId = attributes.VendorID;
            info.productId = attributes.ProductID;
        }
        info.productName = productString(handle.get());
        FeatureReportsOfCollection reports = featureReports(handle.get());
        info.featureReportByteLength = reports.byteLength;
        info.featureReportIds = std::move(reports.ids);
        info.serialNumber = serialNumberString(handle.get());
        m_registry.add(key, std::move(info));
    }
    SetupDiDestroyDeviceInfoList(set);
    m_registry.retainOnly(present);
}

std::vector<HidDeviceInfo> WindowsHidBackend::devices() const
{
    return m_registry.devices();
}

HidResult WindowsHidBackend::checkStillPresent(const HidDeviceInfo &device) const
{
    if (device.instanceKey.empty() || m_registry.containsKey(device.instanceKey))
        return HidResult::ok();
    return HidResult::failure(HidStatus::DeviceGone, device.path + ": the device has been unplugged");
}

std::unique_ptr<HidConnection> WindowsHidBackend::open(const HidDeviceInfo &device, HidResult *error)
{
    auto fail = [error](HidResult result) -> std::unique_ptr<HidConnection> {
        if (error)
            *error = std::move(result);
        return nullptr;
    };
    if (HidResult present = checkStillPresent(device); !present)
        return fail(std::move(present));
    const std::wstring widePath = toWide(device.path);
    DWORD openError = 0;
    UniqueHandle handle = openDevice(widePath, GENERIC_READ | GENERIC_WRITE, &openError);
    if (!handle)
        return fail(HidResult::failure(statusOf(openError), "open " + device.path + ": " + systemMessage(openError)));
    // The open handle's own capabilities, should the listing be older than
    // the device behind the path.
    std::uint32_t reportLength = featureReportByteLength(handle.get());
    if (reportLength == 0)
        reportLength = device.featureReportByteLength;
    if (error)
        *error = HidResult::ok();
    return std::make_unique<WindowsHidConnection>(std::move(handle), widePath, device.path, reportLength);
}

HidResult WindowsHidBackend::checkAccess(const HidDeviceInfo &device) const
{
    if (HidResult present = checkStillPresent(device); !present)
        return present;
    DWORD openError = 0;
    if (!openDevice(toWide(device.path), GENERIC_READ | GENERIC_WRITE, &openError))
        return HidResult::failure(statusOf(openError), "open " + device.path + ": " + systemMessage(openError));
    return HidResult::ok();
}
