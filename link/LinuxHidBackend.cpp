#include "LinuxHidBackend.h"

#include "ReportDescriptor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLinuxHid, "qorvane.link.linux")

namespace {

// The size field of an ioctl request is this wide; a longer length would
// spill into the other fields and make a different request.
constexpr std::size_t kMaxTransferSize = _IOC_SIZEMASK;
static_assert(kMaxTransferSize == 16383);

// sysfs attributes are a page or so; these caps only guard against a file
// that is not what its name says.
constexpr qint64 kMaxUeventSize = 64 * 1024;
constexpr qint64 kMaxDescriptorSize = 64 * 1024;
constexpr qint64 kMaxStringAttributeSize = 4096;

// udev's daemon creates this socket; without it (containers, initramfs,
// minimal systems) only the kernel's own events exist.
constexpr char kUdevControlSocket[] = "/run/udev/control";
constexpr char kSubsystem[] = "hidraw";

using Uevent = QHash<QString, QString>;

QByteArray readCapped(const QString &path, qint64 cap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    // sysfs hands out attributes in page-sized pieces, so read until the end.
    QByteArray content;
    while (content.size() < cap) {
        const QByteArray chunk = file.read(cap - content.size());
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    return content;
}

std::optional<Uevent> readUevent(const QString &dir)
{
    const QString path = dir + QStringLiteral("/uevent");
    if (!QFileInfo::exists(path))
        return std::nullopt;
    Uevent properties;
    const QByteArray content = readCapped(path, kMaxUeventSize);
    for (const QByteArray &line : content.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            properties.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return properties;
}

QString parentDir(const QString &dir)
{
    const qsizetype slash = dir.lastIndexOf(u'/');
    return slash <= 0 ? QString() : dir.left(slash);
}

struct Ancestor {
    QString dir;
    Uevent uevent;
};

// The nearest directory above `dir` whose uevent passes `matches`.
template<typename Predicate>
std::optional<Ancestor> findAncestor(const QString &dir, Predicate matches)
{
    for (QString current = parentDir(dir); !current.isEmpty(); current = parentDir(current)) {
        std::optional<Uevent> uevent = readUevent(current);
        if (uevent && matches(*uevent))
            return Ancestor{current, std::move(*uevent)};
    }
    return std::nullopt;
}

QString readStringAttribute(const QString &path)
{
    QByteArray value = readCapped(path, kMaxStringAttributeSize);
    if (value.endsWith('\n'))
        value.chop(1);
    return QString::fromUtf8(value);
}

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

// hidraw3 -> 3; names without a number sort first.
std::uint64_t nodeNumber(const QString &syspath)
{
    const qsizetype slash = syspath.lastIndexOf(u'/');
    QStringView name = QStringView(syspath).mid(slash + 1);
    qsizetype digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits].isDigit())
        ++digits;
    bool ok = false;
    const std::uint64_t number = name.right(digits).toULongLong(&ok);
    return ok ? number : 0;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class HidrawConnection final : public HidConnection {
public:
    HidrawConnection(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    ~HidrawConnection() override { ::close(m_fd); }
    HidrawConnection(const HidrawConnection &) = delete;
    HidrawConnection &operator=(const HidrawConnection &) = delete;

    HidResult setFeature(const std::uint8_t *data, std::size_t size) override
    {
        // HIDIOCSFEATURE only reads the buffer; the request is declared
        // read-write because the kernel defines it that way.
        return transfer(Kind::Set, const_cast<std::uint8_t *>(data), size);
    }

    HidResult getFeature(std::uint8_t *data, std::size_t size) override
    {
        return transfer(Kind::Get, data, size);
    }

private:
    enum class Kind { Set, Get };

    HidResult transfer(Kind kind, std::uint8_t *data, std::size_t size)
    {
        const QString verb = kind == Kind::Set ? QStringLiteral("set") : QStringLiteral("get");
        if (data == nullptr || size == 0) {
            return HidResult::failure(HidStatus::TransferFailed,
                                      QStringLiteral("%1 feature report on %2: empty buffer").arg(verb, m_path));
        }
        const QString what = QStringLiteral("%1 feature report 0x%2 on %3")
                                 .arg(verb, QString::number(data[0], 16).rightJustified(2, u'0'), m_path);
        if (size > kMaxTransferSize) {
            return HidResult::failure(HidStatus::TransferFailed,
                                      QStringLiteral("%1: %2 bytes is more than hidraw moves at once (%3)")
                                          .arg(what)
                                          .arg(size)
                                          .arg(kMaxTransferSize));
        }

        const unsigned long request = kind == Kind::Set ? HIDIOCSFEATURE(size) : HIDIOCGFEATURE(size);
        int moved = 0;
        do {
            moved = ::ioctl(m_fd, request, data);
        } while (moved < 0 && errno == EINTR);
        if (moved < 0) {
            const int error = errno;
            return hidraw::resultFromErrno(error, what);
        }

        const auto count = static_cast<std::size_t>(moved);
        if (count < size) {
            if (kind == Kind::Get)
                std::fill(data + count, data + size, std::uint8_t{0}); // no stale bytes pass for a reply
            return HidResult::failure(HidStatus::TransferFailed,
                                      QStringLiteral("%1: %2 %3 of %4 bytes")
                                          .arg(what, kind == Kind::Set ? QStringLiteral("sent") : QStringLiteral("got"))
                                          .arg(count)
                                          .arg(size));
        }
        return HidResult::ok();
    }

    int m_fd;
    QString m_path;
};

struct EnumerateDeleter {
    void operator()(udev_enumerate *enumerate) const { udev_enumerate_unref(enumerate); }
};
struct DeviceDeleter {
    void operator()(udev_device *device) const { udev_device_unref(device); }
};
using UdevDevicePtr = std::unique_ptr<udev_device, DeviceDeleter>;

} // namespace

namespace hidraw {

std::optional<HidIds> parseHidId(QStringView value)
{
    const QList<QStringView> fields = value.split(u':');
    constexpr qsizetype kFields = 3;
    constexpr qsizetype kVendorField = 1;
    constexpr qsizetype kProductField = 2;
    if (fields.size() != kFields)
        return std::nullopt;
    bool busOk = false;
    bool vendorOk = false;
    bool productOk = false;
    const uint bus = fields[0].toUInt(&busOk, 16);
    const uint vendor = fields[kVendorField].toUInt(&vendorOk, 16);
    const uint product = fields[kProductField].toUInt(&productOk, 16);
    if (!busOk || !vendorOk || !productOk || bus > UINT16_MAX || vendor > UINT16_MAX || product > UINT16_MAX)
        return std::nullopt;
    return HidIds{static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
}

QString chooseProductName(bool onUsb, const QString &usbProduct, const QString &hidName)
{
    QString name = onUsb ? usbProduct : hidName;
    if (name.size() > kMaxProductNameUnits) {
        name.truncate(kMaxProductNameUnits);
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

std::uint32_t readFeatureReportByteLength(const QString &hidDeviceDir)
{
    const QString path = hidDeviceDir + QStringLiteral("/report_descriptor");
    const QByteArray descriptor = readCapped(path, kMaxDescriptorSize);
    if (descriptor.isEmpty()) {
        qCDebug(lcLinuxHid) << "cannot read" << path;
        return 0;
    }
    const ReportLengths lengths = parseReportLengths(reinterpret_cast<const std::uint8_t *>(descriptor.constData()),
                                                     static_cast<std::size_t>(descriptor.size()));
    if (lengths.fault != ReportDescriptorFault::None) {
        qCWarning(lcLinuxHid).nospace() << "refusing the report descriptor in " << path << ": "
                                        << describeReportDescriptorFault(lengths.fault) << " at byte "
                                        << lengths.faultOffset;
    }
    return lengths.featureReportByteLength;
}

std::optional<HidDeviceInfo> describeDevice(const QString &syspath, const QString &devnode)
{
    if (devnode.isEmpty())
        return std::nullopt;
    const QString hidraw = QDir::cleanPath(syspath);
    const std::optional<Ancestor> hid
        = findAncestor(hidraw, [](const Uevent &uevent) { return uevent.contains(QStringLiteral("HID_ID")); });
    if (!hid)
        return std::nullopt;
    const std::optional<HidIds> ids = parseHidId(hid->uevent.value(QStringLiteral("HID_ID")));
    if (!ids)
        return std::nullopt;
    const std::optional<Ancestor> usb = findAncestor(hid->dir, [](const Uevent &uevent) {
        return uevent.value(QStringLiteral("DEVTYPE")) == QLatin1String("usb_device");
    });

    HidDeviceInfo info;
    info.path = devnode;
    info.setupClassGuid = QString::fromLatin1(kHidSetupClassGuid);
    info.vendorId = ids->vendorId;
    info.productId = ids->productId;
    info.productName = chooseProductName(usb.has_value(),
                                         usb ? readStringAttribute(usb->dir + QStringLiteral("/product")) : QString(),
                                         hid->uevent.value(QStringLiteral("HID_NAME")));
    info.featureReportByteLength = readFeatureReportByteLength(hid->dir);
    return info;
}

HidResult resultFromErrno(int error, const QString &what)
{
    const QString detail = QStringLiteral("%1: %2").arg(what, errnoText(error));
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return HidResult::failure(HidStatus::PermissionDenied, detail);
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
        return HidResult::failure(HidStatus::DeviceGone, detail);
    default:
        // EPIPE lands here too: on USB it is a stall, the device refusing the
        // request while staying attached.
        return HidResult::failure(HidStatus::TransferFailed, detail);
    }
}

void DeviceRegistry::add(const QString &syspath, HidDeviceInfo info)
{
    const auto known = m_devices.find(syspath);
    if (known != m_devices.end()) {
        info.instanceKey = known->second.instanceKey;
        known->second = std::move(info);
        return;
    }
    info.instanceKey = QStringLiteral("%1#%2").arg(syspath).arg(++m_appearances);
    m_devices.emplace(syspath, std::move(info));
}

void DeviceRegistry::remove(const QString &syspath)
{
    m_devices.erase(syspath);
}

void DeviceRegistry::retainOnly(const QSet<QString> &present)
{
    std::erase_if(m_devices, [&present](const auto &entry) { return !present.contains(entry.first); });
}

bool DeviceRegistry::containsKey(const QString &instanceKey) const
{
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [&instanceKey](const auto &entry) { return entry.second.instanceKey == instanceKey; });
}

std::vector<HidDeviceInfo> DeviceRegistry::devices() const
{
    std::vector<std::pair<std::uint64_t, const HidDeviceInfo *>> ordered;
    ordered.reserve(m_devices.size());
    for (const auto &[syspath, info] : m_devices)
        ordered.emplace_back(nodeNumber(syspath), &info);
    // The map already orders by syspath, so equal numbers keep a fixed order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<HidDeviceInfo> result;
    result.reserve(ordered.size());
    for (const auto &entry : ordered)
        result.push_back(*entry.second);
    return result;
}

} // namespace hidraw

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
    return std::make_unique<HidrawConnection>(fd, device.path);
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
