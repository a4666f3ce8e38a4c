#include "WindowsHidBackend.h"

#include "Translation.h"
#include "WindowsDeviceFile.h"
#include "WindowsDeviceNotifier.h"
#include "WindowsHidApi.h"
#include "WindowsHidConnection.h"
#include "WindowsHidIdentity.h"
#include "WindowsHidInput.h"
#include "WindowsText.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace winhid;

namespace {

// The looks at an announced interface that is not ready: 0.1 s after the
// first, then twice as long each time, 12.7 s in all. A device that is
// still not ready is looked at again with the next notification.
constexpr int kLooksAtUnready = 8;
constexpr unsigned kFirstLookAgainMs = 100;

} // namespace

std::unique_ptr<HidBackend> makeSystemHidBackend()
{
    return std::make_unique<WindowsHidBackend>();
}

std::string accessAdvice()
{
    // Windows refuses a device that another program holds exclusively.
    return translated("Another program may hold the joystick open; close it and try again.");
}

WindowsHidBackend::WindowsHidBackend()
    // Notifications first: a device that arrives during the scan is then in
    // the scan or in a notification, never in neither.
    : m_notifier(std::make_unique<DeviceNotifier>([this](const std::string &message) { warn(message); }))
{
    rescan();
}

WindowsHidBackend::~WindowsHidBackend() = default;

const char *WindowsHidBackend::notificationSource() const
{
    return m_notifier->source();
}

HidChangeHandle WindowsHidBackend::changeHandle() const
{
    return m_notifier->isWatching() ? m_notifier->event() : kNoChangeHandle;
}

bool WindowsHidBackend::processChanges()
{
    if (!m_notifier->isWatching())
        return false;
    const InterfaceChanges changes = m_notifier->takeChanges();
    const std::vector<HidDeviceInfo> before = devices();
    for (const std::string &path : changes.removed) {
        m_registry.remove(path);
        m_unready.erase(path);
    }
    // An arrival starts the looks afresh for the interface it names. One
    // that is listed already went without a word (Wine under load has let
    // a removal go untold): what is behind its path now is a new device, to
    // be identified afresh, and not the one that was opened before.
    for (const std::string &path : changes.arrived) {
        m_registry.remove(path);
        m_unready[path] = 0;
    }
    rescan();
    return before != devices();
}

void WindowsHidBackend::waitForUnready()
{
    int fewestLooks = kLooksAtUnready;
    for (auto unready = m_unready.begin(); unready != m_unready.end();) {
        int &looks = unready->second;
        if (m_registry.contains(unready->first) || ++looks >= kLooksAtUnready) {
            unready = m_unready.erase(unready);
            continue;
        }
        fewestLooks = std::min(fewestLooks, looks);
        ++unready;
    }
    if (fewestLooks < kLooksAtUnready)
        m_notifier->lookAgainAfter(kFirstLookAgainMs << (fewestLooks - 1));
}

void WindowsHidBackend::rescan()
{
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        // TRANSLATORS: %1 is the system's reason.
        warn(withArguments(translated("cannot list the HID devices: %1"), {systemMessage(GetLastError())}));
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

        // A device that cannot be opened for its identification yet, or
        // not be identified whole, is looked at again; one that has had its
        // looks is listed with what could be had.
        const UniqueHandle handle = openDevice(widePath, 0, nullptr);
        const bool looksLeft = m_unready.try_emplace(key, 0).first->second + 1 < kLooksAtUnready;
        if (!handle)
            continue;
        bool whole = false;
        HidDeviceInfo info = describeInterface(set, deviceData, path, handle.get(), &whole);
        if (!whole && looksLeft)
            continue;
        m_registry.add(key, std::move(info));
    }
    SetupDiDestroyDeviceInfoList(set);
    m_registry.retainOnly(present);
    waitForUnready();
}

std::unique_ptr<HidConnection> WindowsHidBackend::openPresent(const HidDeviceInfo &device, HidResult &failure)
{
    const std::wstring widePath = toWide(device.path);
    DWORD openError = 0;
    UniqueHandle handle = openDevice(widePath, GENERIC_READ | GENERIC_WRITE, &openError);
    if (!handle) {
        failure = openFailure(device.path, openError);
        return nullptr;
    }
    // The open handle's own capabilities, should the listing be older than
    // the device behind the path.
    std::uint32_t reportLength = featureReportByteLength(handle.get());
    if (reportLength == 0)
        reportLength = device.featureReportByteLength;
    return makeConnection(std::move(handle), widePath, device.path, reportLength);
}

std::unique_ptr<HidInputReader> WindowsHidBackend::openInputPresent(const HidDeviceInfo &device, HidResult &failure)
{
    return openInputReader(device.path, failure);
}

HidResult WindowsHidBackend::checkAccessPresent(const HidDeviceInfo &device) const
{
    DWORD openError = 0;
    if (!openDevice(toWide(device.path), GENERIC_READ | GENERIC_WRITE, &openError))
        return openFailure(device.path, openError);
    return HidResult::ok();
}
