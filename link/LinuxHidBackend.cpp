#include "LinuxHidBackend.h"

#include "HidrawConnection.h"
#include "HidrawSysfs.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLinuxHid, "qorvane.link.linux")

namespace {

// udev's daemon creates this socket; without it (containers, initramfs,
// minimal systems) only the kernel's own events exist.
constexpr char kUdevControlSocket[] = "/run/udev/control";
constexpr char kSubsystem[] = "hidraw";

bool sameListing(const HidDeviceInfo &a, const HidDeviceInfo &b)
{
    return std::tie(a.instanceKey, a.path, a.setupClassGuid, a.vendorId, a.productId, a.productName,
                    a.featureReportByteLength)
        == std::tie(b.instanceKey, b.path, b.setupClassGuid, b.vendorId, b.productId, b.productName,
                    b.featureReportByteLength);
}

bool sameListings(const std::vector<HidDeviceInfo> &a, const std::vector<HidDeviceInfo> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameListing);
}

struct EnumerateDeleter {
    void operator()(udev_enumerate *enumerate) const { udev_enumerate_unref(enumerate); }
};
struct DeviceDeleter {
    void operator()(udev_device *device) const { udev_device_unref(device); }
};
using UdevDevicePtr = std::unique_ptr<udev_device, DeviceDeleter>;

} // namespace


void LinuxHidBackend::UdevDeleter::operator()(udev *context) const
{
    udev_unref(context);
}

void LinuxHidBackend::MonitorDeleter::operator()(udev_monitor *monitor) const
{
    udev_monitor_unref(monitor);
}

LinuxHidBackend::LinuxHidBackend(QObject *parent)
    : HidBackend(parent)
    , m_udev(udev_new())
{
    if (!m_udev) {
        qCWarning(lcLinuxHid) << "udev is not available; no HID devices will be found";
        return;
    }
    // The monitor comes first: a device that appears during the scan is then
    // either in the scan or in a queued event, never in neither.
    startMonitor();
    rescan();
}

LinuxHidBackend::~LinuxHidBackend() = default;

void LinuxHidBackend::startMonitor()
{
    const bool daemonRuns = QFileInfo::exists(QLatin1String(kUdevControlSocket));
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), daemonRuns ? "udev" : "kernel"));
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), kSubsystem, nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor.get()) < 0) {
        qCWarning(lcLinuxHid) << "cannot watch for HID devices being plugged in; the list stays as first found";
        m_monitor.reset();
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor.get()), QSocketNotifier::Read, this);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LinuxHidBackend::processMonitorEvents);
    m_waitForUdev = daemonRuns;
}

void LinuxHidBackend::rescan()
{
    std::unique_ptr<udev_enumerate, EnumerateDeleter> enumerate(udev_enumerate_new(m_udev.get()));
    // No match on "is initialised": without a udev daemon nothing ever is.
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), kSubsystem) < 0
        || udev_enumerate_scan_devices(enumerate.get()) < 0) {
        qCWarning(lcLinuxHid) << "cannot list the hidraw devices";
        return;
    }
    QSet<QString> present;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        const QString syspath = QString::fromUtf8(udev_list_entry_get_name(entry));
        present.insert(syspath);
        if (m_registry.contains(syspath))
            continue;
        const UdevDevicePtr device(udev_device_new_from_syspath(m_udev.get(), udev_list_entry_get_name(entry)));
        // While udev still works on a new node (its permissions among
        // others), its own event will bring the device in a moment.
        if (device && (!m_waitForUdev || udev_device_get_is_initialized(device.get()) > 0))
            applyEvent(device.get());
    }
    m_registry.retainOnly(present);
}

void LinuxHidBackend::applyEvent(udev_device *device)
{
    const char *syspath = udev_device_get_syspath(device);
    if (syspath == nullptr)
        return;
    const char *action = udev_device_get_action(device); // null for a scanned device
    if (action != nullptr && std::strcmp(action, "remove") == 0) {
        m_registry.remove(QString::fromUtf8(syspath));
        return;
    }
    const char *devnode = udev_device_get_devnode(device);
    if (devnode == nullptr)
        return;
    const QString path = QString::fromUtf8(syspath);
    if (std::optional<HidDeviceInfo> info = hidraw::describeDevice(path, QString::fromUtf8(devnode)))
        m_registry.add(path, std::move(*info));
}

void LinuxHidBackend::processMonitorEvents()
{
    const std::vector<HidDeviceInfo> before = m_registry.devices();
    while (const UdevDevicePtr device{udev_monitor_receive_device(m_monitor.get())})
        applyEvent(device.get());
    // Events are lost when the socket overflows; the scan puts that right.
    rescan();
    if (!sameListings(before, m_registry.devices()))
        emit devicesChanged();
}

std::vector<HidDeviceInfo> LinuxHidBackend::devices() const
{
    return m_registry.devices();
}

HidResult LinuxHidBackend::checkStillPresent(const HidDeviceInfo &device) const
{
    if (device.instanceKey.isEmpty() || m_registry.containsKey(device.instanceKey))
        return HidResult::ok();
    return HidResult::failure(HidStatus::DeviceGone,
                              QStringLiteral("%1: the device has been unplugged").arg(device.path));
}

std::unique_ptr<HidConnection> LinuxHidBackend::open(const HidDeviceInfo &device, HidResult *error)
{
    auto fail = [error](HidResult result) -> std::unique_ptr<HidConnection> {
        if (error)
            *error = std::move(result);
        return nullptr;
    };
    if (HidResult present = checkStillPresent(device); !present)
        return fail(std::move(present));
    const QByteArray node = QFile::encodeName(device.path);
    int fd = -1;
    do {
        fd = ::open(node.constData(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int openError = errno;
        return fail(hidraw::resultFromErrno(openError, QStringLiteral("open %1").arg(device.path)));
    }
    if (error)
        *error = HidResult::ok();
    return hidraw::makeConnection(fd, device.path);
}

HidResult LinuxHidBackend::checkAccess(const HidDeviceInfo &device) const
{
    if (HidResult present = checkStillPresent(device); !present)
        return present;
    if (::access(QFile::encodeName(device.path).constData(), R_OK | W_OK) != 0) {
        const int accessError = errno;
        return hidraw::resultFromErrno(accessError, QStringLiteral("access %1").arg(device.path));
    }
    return HidResult::ok();
}
