#include "HidDeviceController.h"

#include <QTimer>

#include <algorithm>
#include <set>

HidDeviceController::HidDeviceController(std::unique_ptr<HidBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    m_backend->setParent(nullptr);
    connect(m_backend.get(), &HidBackend::devicesChanged, this, [this] { update(false); });
    // The first change event comes from the event loop, so whoever owns us
    // has finished constructing before any handler runs.
    QTimer::singleShot(0, this, [this] { update(true); });
}

HidDeviceController::~HidDeviceController()
{
    // Devices still claimed are reported as gone, so that their holder lets
    // go; one that was unplugged earlier has had its report already.
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        HidDevice *device = m_devices[i].get();
        if (!device->m_checkedOut || !device->m_pluggedIn)
            continue;
        device->m_pluggedIn = false;
        device->close();
        m_reporting = device;
        emit deviceUnplug(device);
    }
    m_reporting = nullptr;
    m_devices.clear();
}

void HidDeviceController::update(bool forceChangeEvent)
{
    const std::vector<HidDeviceInfo> present = m_backend->devices();
    std::set<QString> presentKeys;
    for (const HidDeviceInfo &info : present)
        presentKeys.insert(info.instanceKey);

    bool changed = false;

    // Gone devices first. Iterate over a snapshot: handlers may check in.
    std::vector<HidDevice *> gone;
    for (const auto &device : m_devices) {
        if (device->m_pluggedIn && !presentKeys.count(device->m_info.instanceKey))
            gone.push_back(device.get());
    }
    for (HidDevice *device : gone) {
        changed = true;
        device->m_pluggedIn = false;
        device->close();
        m_reporting = device;
        m_disposeReported = false;
        emit deviceUnplug(device);
        m_reporting = nullptr;
        // Nobody holds it (never checked out, or checked in by the handler):
        // nothing can refer to it any more.
        if (!device->m_checkedOut || m_disposeReported)
            dispose(device);
    }

    std::set<QString> knownKeys;
    for (const auto &device : m_devices) {
        if (device->m_pluggedIn)
            knownKeys.insert(device->m_info.instanceKey);
    }
    for (const HidDeviceInfo &info : present) {
        if (knownKeys.count(info.instanceKey))
            continue;
        m_devices.push_back(std::make_unique<HidDevice>(*m_backend, info));
        changed = true;
    }

    if (changed || forceChangeEvent)
        emit deviceChange();
}

int HidDeviceController::Enumerate()
{
    int called = 0;
    // By index: the handler may check devices in or out, but nothing is
    // appended or removed while we walk.
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        HidDevice *device = m_devices[i].get();
        if (!device->m_pluggedIn)
            continue;
        ++called;
        if (!m_enumerateHandler || !m_enumerateHandler(device, static_cast<int>(i)))
            break;
    }
    return called;
}

bool HidDeviceController::CheckOutByIndex(HidDevice *&device, int index)
{
    device = nullptr;
    if (index < 0 || index >= deviceCount())
        return false;
    HidDevice *candidate = m_devices[static_cast<std::size_t>(index)].get();
    if (candidate->m_checkedOut)
        return false;
    candidate->m_checkedOut = true;
    device = candidate;
    return true;
}

void HidDeviceController::CheckIn(HidDevice *&device)
{
    HidDevice *returned = device;
    device = nullptr;
    if (!returned)
        return;
    const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                                 [returned](const auto &owned) { return owned.get() == returned; });
    if (it == m_devices.end())
        return;
    returned->close();
    returned->m_checkedOut = false;
    if (returned->m_pluggedIn)
        return;
    if (returned == m_reporting)
        m_disposeReported = true; // freed once its unplug handler has returned
    else
        dispose(returned);
}

void HidDeviceController::dispose(HidDevice *device)
{
    std::erase_if(m_devices, [device](const auto &owned) { return owned.get() == device; });
}
