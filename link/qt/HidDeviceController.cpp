#include "HidDeviceController.h"

#include "HidChangeWatcher.h"

#include <QTimer>

#include <algorithm>
#include <set>
#include <string>

HidDeviceController::HidDeviceController(std::unique_ptr<HidBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_watcher(new HidChangeWatcher(m_backend->changeHandle(), this))
{
    connect(m_watcher, &HidChangeWatcher::signalled, this, &HidDeviceController::backendSignalled);
    // The first change event comes from the event loop, so whoever owns us
    // has finished constructing before any handler runs.
    QTimer::singleShot(0, this, [this] { update(true); });
}

HidDeviceController::~HidDeviceController()
{
    // Devices still claimed are reported as gone, so that their holder lets
    // go; one that was unplugged earlier has had its report already.
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        HidDevice *device = m_devices[i].device.get();
        if (!m_devices[i].checkedOut || !device->isPluggedIn())
            continue;
        device->markUnplugged();
        m_reporting = device;
        emit deviceUnplug(device->info());
    }
    m_reporting = nullptr;
    m_devices.clear();
}

bool HidDeviceController::watchesHotplug() const
{
    return m_watcher->isWatching();
}

void HidDeviceController::backendSignalled()
{
    if (m_backend->processChanges())
        update(false);
}

void HidDeviceController::update(bool forceChangeEvent)
{
    const std::vector<HidDeviceInfo> present = m_backend->devices();
    std::set<std::string> presentKeys;
    for (const HidDeviceInfo &info : present)
        presentKeys.insert(info.instanceKey);

    bool changed = false;

    // Gone devices first. Iterate over a snapshot: handlers may check in.
    std::vector<HidDevice *> gone;
    for (const Entry &entry : m_devices) {
        if (entry.device->isPluggedIn() && !presentKeys.count(entry.device->info().instanceKey))
            gone.push_back(entry.device.get());
    }
    for (HidDevice *device : gone) {
        changed = true;
        device->markUnplugged();
        m_reporting = device;
        m_disposeReported = false;
        emit deviceUnplug(device->info());
        m_reporting = nullptr;
        // Nobody holds it (never checked out, or checked in by the handler):
        // nothing can refer to it any more.
        const Entry *entry = find(device);
        if (entry && (!entry->checkedOut || m_disposeReported))
            dispose(device);
    }

    std::set<std::string> knownKeys;
    for (const Entry &entry : m_devices) {
        if (entry.device->isPluggedIn())
            knownKeys.insert(entry.device->info().instanceKey);
    }
    for (const HidDeviceInfo &info : present) {
        if (knownKeys.count(info.instanceKey))
            continue;
        m_devices.push_back({std::make_unique<HidDevice>(*m_backend, info), false});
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
        HidDevice *device = m_devices[i].device.get();
        if (!device->isPluggedIn())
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
    Entry &candidate = m_devices[static_cast<std::size_t>(index)];
    if (candidate.checkedOut)
        return false;
    candidate.checkedOut = true;
    device = candidate.device.get();
    return true;
}

void HidDeviceController::CheckIn(HidDevice *&device)
{
    HidDevice *returned = device;
    device = nullptr;
    Entry *entry = find(returned);
    if (!entry)
        return;
    returned->close();
    entry->checkedOut = false;
    if (returned->isPluggedIn())
        return;
    if (returned == m_reporting)
        m_disposeReported = true; // freed once its unplug handler has returned
    else
        dispose(returned);
}

bool HidDeviceController::isCheckedOut(const HidDevice *device) const
{
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [device](const Entry &entry) { return entry.device.get() == device && entry.checkedOut; });
}

HidDeviceController::Entry *HidDeviceController::find(const HidDevice *device)
{
    if (!device)
        return nullptr;
    const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                                 [device](const Entry &entry) { return entry.device.get() == device; });
    return it == m_devices.end() ? nullptr : &*it;
}

void HidDeviceController::dispose(HidDevice *device)
{
    std::erase_if(m_devices, [device](const Entry &entry) { return entry.device.get() == device; });
}
