#include "HidrawSysfs.h"

#include "ReportDescriptor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// sysfs attributes are a page or so; these caps only guard against a file
// that is not what its name says.
constexpr qint64 kMaxUeventSize = 64 * 1024;
constexpr qint64 kMaxDescriptorSize = 64 * 1024;
constexpr qint64 kMaxStringAttributeSize = 4096;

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

} // namespace hidraw
