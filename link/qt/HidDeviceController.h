#pragma once

#include "HidBackend.h"
#include "HidDevice.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class HidChangeWatcher;

// Keeps one HidDevice per present HID device and tells its owner when the
// set changes. A program claims a device by checking it out and hands it
// back by checking it in; a checked-out device cannot be checked out again.
//
// Events, all on the thread that owns the controller:
//  - deviceChange(): once after the event loop first runs (even when nothing
//    is present), then after every update in which the list changed;
//  - deviceUnplug(device): once per device object, for every device that has
//    gone (before the deviceChange of the same update), and on destruction
//    for every device still checked out. It carries what identified the
//    device, by value, never the object: whoever holds the device tells by
//    its instanceKey whether it is theirs, and checks it in (a handler may
//    do so right away). A device nobody holds is disposed of once the
//    signal's direct handlers have run, so a queued handler never meets a
//    pointer to it.
//  - the enumerate handler, called by Enumerate() for each plugged-in device
//    in list order, checked out or not; returning false stops the walk.
Q_DECLARE_METATYPE(HidDeviceInfo)

class HidDeviceController : public QObject {
    Q_OBJECT
public:
    using EnumerateHandler = std::function<bool(HidDevice *device, int index)>;

    explicit HidDeviceController(std::unique_ptr<HidBackend> backend, QObject *parent = nullptr);
    ~HidDeviceController() override;

    void setEnumerateHandler(EnumerateHandler handler) { m_enumerateHandler = std::move(handler); }

    // Returns the number of devices the handler was called for.
    int Enumerate();
    // Sets `device` to the device at `index` and marks it checked out, or to
    // null when the index is out of range or the device is already out.
    bool CheckOutByIndex(HidDevice *&device, int index);
    // Closes the device and hands it back; an unplugged device is disposed of.
    void CheckIn(HidDevice *&device);

    int deviceCount() const { return static_cast<int>(m_devices.size()); }
    bool isCheckedOut(const HidDevice *device) const;
    HidBackend &backend() { return *m_backend; }
    // Whether plug events reach the controller; without them the list stays
    // as first found.
    bool watchesHotplug() const;

signals:
    void deviceChange();
    void deviceUnplug(const HidDeviceInfo &device);

private:
    struct Entry {
        std::unique_ptr<HidDevice> device;
        bool checkedOut = false;
    };

    void backendSignalled();
    void update(bool forceChangeEvent);
    Entry *find(const HidDevice *device);
    void dispose(HidDevice *device);

    std::unique_ptr<HidBackend> m_backend;
    HidChangeWatcher *m_watcher = nullptr;
    std::vector<Entry> m_devices;
    EnumerateHandler m_enumerateHandler;
    HidDevice *m_reporting = nullptr; // the device whose unplug is being reported
    bool m_disposeReported = false;   // its handler checked it in
};
