#include "LinuxHidBackend.h"

#include "HidrawConnection.h"
#include "HidrawInput.h"
#include "HidrawSysfs.h"
#include "Translation.h"

#include <cerrno>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

namespace {

// udev's daemon creates this socket; without it (containers, initramfs,
// minimal systems) only the kernel's own events exist.
constexpr char kUdevControlSocket[] = "/run/udev/control";
constexpr char kSubsystem[] = "hidraw";

struct EnumerateDeleter {
    void operator()(udev_enumerate *enumerate) const { udev_enumerate_unref(enumerate); }
};
struct DeviceDeleter {
    void operator()(udev_device *device) const { udev_device_unref(device); }
};
using UdevDevicePtr = std::unique_ptr<udev_device, DeviceDeleter>;

} // namespace

std::unique_ptr<HidBackend> makeSystemHidBackend()
{
    return std::make_unique<LinuxHidBackend>();
}

std::string accessAdvice()
{
    // A hidraw node belongs to root unless a udev rule says otherwise.
    const std::string rule = "70-qorvane.rules";
    std::string commands = "  qorvanectl udev-rule | sudo tee /etc/udev/rules.d/" + rule + '\n';
    commands += "  sudo udevadm control --reload\n";
    commands += "  sudo udevadm trigger --subsystem-match=hidraw";
    // TRANSLATORS: %1 is the file name of the udev rule; %2 the commands
    // that install it, one to a line, which the user types as they are.
    return withArguments(translated("Install the udev rule %1, which gives the user at the seat access to the "
                                    "joystick:\n%2\nor unplug the joystick and plug it in again after installing "
                                    "the rule."),
                         {rule, commands});
}

void LinuxHidBackend::UdevDeleter::operator()(udev *context) const
{
    udev_unref(context);
}

void LinuxHidBackend::MonitorDeleter::operator()(udev_monitor *monitor) const
{
    udev_monitor_unref(monitor);
}

LinuxHidBackend::LinuxHidBackend()
    : m_udev(udev_new())
{
    if (!m_udev) {
        warn(translated("udev is not available; no HID devices will be found"));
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
    const bool daemonRuns = ::access(kUdevControlSocket, F_OK) == 0;
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), daemonRuns ? "udev" : "kernel"));
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), kSubsystem, nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor.get()) < 0) {
        warn(translated("cannot watch for HID devices being plugged in; the list stays as first found"));
        m_monitor.reset();
        return;
    }
    m_waitForUdev = daemonRuns;
}

HidChangeHandle LinuxHidBackend::changeHandle() const
{
    return m_monitor ? udev_monitor_get_fd(m_monitor.get()) : kNoChangeHandle;
}

void LinuxHidBackend::rescan()
{
    std::unique_ptr<udev_enumerate, EnumerateDeleter> enumerate(udev_enumerate_new(m_udev.get()));
    // No match on "is initialised": without a udev daemon nothing ever is.
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), kSubsystem) < 0
        || udev_enumerate_scan_devices(enumerate.get()) < 0) {
        warn(translated("cannot list the hidraw devices"));
        return;
    }
    std::set<std::string> present;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        const std::string syspath = udev_list_entry_get_name(entry);
        present.insert(syspath);
        if (m_registry.contains(syspath))
            continue;
        const UdevDevicePtr device(udev_device_new_from_syspath(m_udev.get(), syspath.c_str()));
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
        m_registry.remove(syspath);
        return;
    }
    const char *devnode = udev_device_get_devnode(device);
    if (devnode == nullptr)
        return;
    const HidWarningSink warnings = [this](const std::string &message) { warn(message); };
    if (std::optional<HidDeviceInfo> info = hidraw::describeDevice(syspath, devnode, warnings))
        m_registry.add(syspath, std::move(*info));
}

bool LinuxHidBackend::processChanges()
{
    if (!m_monitor)
        return false;
    const std::vector<HidDeviceInfo> before = m_registry.devices();
    while (const UdevDevicePtr device{udev_monitor_receive_device(m_monitor.get())})
        applyEvent(device.get());
    // Events are lost when the socket overflows; the scan puts that right.
    rescan();
    return before != m_registry.devices();
}

std::unique_ptr<HidConnection> LinuxHidBackend::openPresent(const HidDeviceInfo &device, HidResult &failure)
{
    int fd = -1;
    do {
        fd = ::open(device.path.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int openError = errno;
        failure = hidraw::resultFromErrno(openError, openStep(device.path));
        return nullptr;
    }
    return hidraw::makeConnection(fd, device.path);
}

std::unique_ptr<HidInputReader> LinuxHidBackend::openInputPresent(const HidDeviceInfo &device, HidResult &failure)
{
    // Reading alone: the node is never written to, so no frame can leave.
    int fd = -1;
    do {
        fd = ::open(device.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int openError = errno;
        failure = hidraw::resultFromErrno(openError, openStep(device.path));
        return nullptr;
    }
    return hidraw::makeInputReader(fd, device.path, &failure);
}

HidResult LinuxHidBackend::checkAccessPresent(const HidDeviceInfo &device) const
{
    if (::access(device.path.c_str(), R_OK | W_OK) != 0) {
        const int accessError = errno;
        // TRANSLATORS: A step that failed, for "%1: %2"; %1 is the device's path.
        return hidraw::resultFromErrno(accessError, withArguments(translated("access %1"), {device.path}));
    }
    return HidResult::ok();
}
