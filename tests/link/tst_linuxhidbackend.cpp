#include "DeviceRegistry.h"
#include "HidrawConnection.h"
#include "HidrawSysfs.h"
#include "LinuxHidBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>

Q_DECLARE_METATYPE(HidStatus)
using FeatureLengths = std::map<std::uint8_t, std::uint32_t>;
Q_DECLARE_METATYPE(FeatureLengths)
Q_DECLARE_METATYPE(std::optional<std::set<std::uint8_t>>)

namespace {

// A vendor-defined collection with feature report 0x59 of 128 data bytes.
const QByteArray kFeatureDescriptor =
    QByteArray::fromHex("06 00 FF 09 01 A1 01 85 59 15 00 26 FF 00 75 08 96 80 00 09 01 B1 02 C0");
// Beside it a longer feature report 0x5A of 200 data bytes, as configuration
// devices often carry.
const QByteArray kTwoFeatureDescriptor = QByteArray::fromHex(
    "06 00 FF 09 01 A1 01 85 59 15 00 26 FF 00 75 08 96 80 00 09 01 B1 02 85 5A 96 C8 00 09 02 B1 02 C0");
// Pop without Push: the kernel would refuse it, so should we.
const QByteArray kBrokenDescriptor = QByteArray::fromHex("75 08 95 04 B4 B1 02");

const QString kUsbDevice = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-2");
const QString kUsbHid = kUsbDevice + QStringLiteral("/1-2:1.0/0003:11C0:5606.0004");
const QString kUhid = QStringLiteral("devices/virtual/misc/uhid");

// A joystick interface without feature reports, as composite sticks carry
// beside their configuration interface.
const QByteArray kJoystickOnlyDescriptor =
    QByteArray::fromHex("05 01 09 04 A1 01 09 30 15 00 26 FF 00 75 08 95 01 81 02 C0");

QByteArray hidUevent(const char *hidId, const char *name, const char *phys = "", const char *uniq = "")
{
    return QByteArray("DRIVER=hid-generic\nHID_ID=") + hidId + "\nHID_NAME=" + name + "\nHID_PHYS=" + phys
           + "\nHID_UNIQ=" + uniq + "\nMODALIAS=hid:b0003\n";
}

} // namespace

class TestLinuxHidBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void parseHidId_data();
    void parseHidId();
    void productName_data();
    void productName();
    void describeDevice_data();
    void describeDevice();
    void refusedDescriptorWarnsAndGivesNoLength();
    void reportIdsSerialAndPort_data();
    void reportIdsSerialAndPort();

    void errnoMapping_data();
    void errnoMapping();
    void keysFollowAppearances();
    void devicesOrderedByNodeNumber();

    void openMissingNodeIsGone();
    void staleKeyIsGoneWithoutOpening();
    void transferErrorsAreReported();
    void connectionsOfTheNodeTakeTurns();
    void scanOfThisMachineIsSane();

private:
    void writeFile(const QString &relative, const QByteArray &content);
    QString sys(const QString &relative) const { return m_root.filePath(relative); }

    QTemporaryDir m_root;
};

void TestLinuxHidBackend::writeFile(const QString &relative, const QByteArray &content)
{
    const QString path = sys(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A fake sysfs laid out as the kernel lays it out: hidraw node below its HID
// device, below the USB interface and device, or below uhid's misc device.
void TestLinuxHidBackend::initTestCase()
{
    QVERIFY(m_root.isValid());

    writeFile(kUsbDevice + "/uevent",
              "MAJOR=189\nMINOR=3\nDEVNAME=bus/usb/001/004\nDEVTYPE=usb_device\nPRODUCT=11c0/5606/100\n");
    writeFile(kUsbDevice + "/product", "Qorvane Stick X \n");
    writeFile(kUsbDevice + "/1-2:1.0/uevent", "DEVTYPE=usb_interface\nINTERFACE=3/0/0\n");
    writeFile(kUsbHid + "/uevent",
              hidUevent("0003:000011C0:00005606", "Maker Qorvane Stick X", "usb-0000:00:14.0-2/input0", "QS-0001"));
    writeFile(kUsbHid + "/report_descriptor", kFeatureDescriptor);
    writeFile(kUsbHid + "/hidraw/hidraw3/uevent", "MAJOR=243\nMINOR=3\nDEVNAME=hidraw3\n");

    writeFile(kUhid + "/uevent", "MAJOR=10\nMINOR=239\nDEVNAME=uhid\n");
    writeFile(kUhid + "/0003:11C0:5606.0005/uevent",
              hidUevent("0003:000011C0:0000F5C6", "Emulated Stick", "usb-0000:00:14.0-2.3/input1", "E-2"));
    writeFile(kUhid + "/0003:11C0:5606.0005/report_descriptor", kFeatureDescriptor);
    writeFile(kUhid + "/0003:11C0:5606.0005/hidraw/hidraw10/uevent", "DEVNAME=hidraw10\n");

    // A USB device without a product string, and no report descriptor file.
    const QString gamepad = QStringLiteral("devices/usb2/2-1/2-1:1.0/0003:046D:C216.0006");
    writeFile("devices/usb2/2-1/uevent", "DEVTYPE=usb_device\n");
    writeFile(gamepad + "/uevent", hidUevent("0003:0000046D:0000C216", "Gamepad"));
    writeFile(gamepad + "/hidraw/hidraw4/uevent", "DEVNAME=hidraw4\n");

    // A HID device whose uevent lacks HID_ID, and one with a vendor past 16 bits.
    writeFile(kUhid + "/0003:0001:0001.0007/uevent", "HID_NAME=No Id\n");
    writeFile(kUhid + "/0003:0001:0001.0007/hidraw/hidraw5/uevent", "DEVNAME=hidraw5\n");
    writeFile(kUhid + "/0003:0001:0001.0008/uevent", hidUevent("0003:000111C0:00005606", "Wide"));
    writeFile(kUhid + "/0003:0001:0001.0008/hidraw/hidraw6/uevent", "DEVNAME=hidraw6\n");

    writeFile(kUhid + "/0003:11C0:5606.000A/uevent", hidUevent("0003:000011C0:00005606", "Two Reports"));
    writeFile(kUhid + "/0003:11C0:5606.000A/report_descriptor", kTwoFeatureDescriptor);
    writeFile(kUhid + "/0003:11C0:5606.000A/hidraw/hidraw8/uevent", "DEVNAME=hidraw8\n");

    writeFile(kUhid + "/0003:11C0:5606.0009/uevent", hidUevent("0003:000011C0:00005606", "Broken"));
    writeFile(kUhid + "/0003:11C0:5606.000B/uevent",
              hidUevent("0003:000011C0:00005606", "Emulated Stick", "usb-0000:00:14.0-2.3/input0", "E-2"));
    writeFile(kUhid + "/0003:11C0:5606.000B/report_descriptor", kJoystickOnlyDescriptor);
    writeFile(kUhid + "/0003:11C0:5606.000B/hidraw/hidraw11/uevent", "DEVNAME=hidraw11\n");
    writeFile(kUhid + "/0003:11C0:5606.0009/report_descriptor", kBrokenDescriptor);
    writeFile(kUhid + "/0003:11C0:5606.0009/hidraw/hidraw7/uevent", "DEVNAME=hidraw7\n");
}

void TestLinuxHidBackend::parseHidId_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("vendorId");
    QTest::addColumn<uint>("productId");

    QTest::newRow("usb") << "0003:000011C0:00005606" << true << 0x11C0u << 0x5606u;
    QTest::newRow("lower case, bluetooth") << "0005:0000046d:0000b33e" << true << 0x046Du << 0xB33Eu;
    QTest::newRow("largest ids") << "0003:0000FFFF:0000FFFF" << true << 0xFFFFu << 0xFFFFu;
    QTest::newRow("vendor past 16 bits") << "0003:000111C0:00005606" << false << 0u << 0u;
    QTest::newRow("two fields") << "0003:000011C0" << false << 0u << 0u;
    QTest::newRow("four fields") << "0003:000011C0:00005606:0001" << false << 0u << 0u;
    QTest::newRow("empty product") << "0003:000011C0:" << false << 0u << 0u;
    QTest::newRow("not hex") << "0003:0000G1C0:00005606" << false << 0u << 0u;
    QTest::newRow("empty") << "" << false << 0u << 0u;
}

void TestLinuxHidBackend::parseHidId()
{
    QFETCH(QString, value);
    QFETCH(bool, valid);
    QFETCH(uint, vendorId);
    QFETCH(uint, productId);

    const std::optional<hidraw::HidIds> ids = hidraw::parseHidId(value.toStdString());
    QCOMPARE(ids.has_value(), valid);
    if (ids) {
        QCOMPARE(ids->vendorId, vendorId);
        QCOMPARE(ids->productId, productId);
    }
}

void TestLinuxHidBackend::productName_data()
{
    QTest::addColumn<bool>("onUsb");
    QTest::addColumn<QString>("usbProduct");
    QTest::addColumn<QString>("hidName");
    QTest::addColumn<QString>("expected");

    const QString longName(300, u'x');
    // 253 units, then a character outside the BMP that takes units 254 and 255.
    const QString astral = QString(253, u'a') + QString::fromUtf8("\xF0\x9F\x95\xB9") + QStringLiteral("z");

    QTest::newRow("usb string, not the kernel's maker+product name") << true << "Stick X"
                                                                     << "Maker Stick X"
                                                                     << "Stick X";
    QTest::newRow("usb without a product string") << true << ""
                                                  << "HID 11c0:5606"
                                                  << "";
    QTest::newRow("no usb parent: HID name") << false << ""
                                             << "Emulated Stick"
                                             << "Emulated Stick";
    QTest::newRow("cut to 254 units") << true << longName << "" << longName.left(kMaxProductNameUnits);
    QTest::newRow("surrogate pair not split") << false << "" << astral << astral.left(253);
}

void TestLinuxHidBackend::productName()
{
    QFETCH(bool, onUsb);
    QFETCH(QString, usbProduct);
    QFETCH(QString, hidName);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(hidraw::chooseProductName(onUsb, usbProduct.toStdString(), hidName.toStdString())),
             expected);
}

void TestLinuxHidBackend::describeDevice_data()
{
    QTest::addColumn<QString>("syspath");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<uint>("vendorId");
    QTest::addColumn<uint>("productId");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<uint>("featureLength");
    QTest::addColumn<FeatureLengths>("reportLengths");

    QTest::newRow("usb joystick") << kUsbHid + "/hidraw/hidraw3" << true << 0x11C0u << 0x5606u << "Qorvane Stick X "
                                  << 129u << FeatureLengths{{0x59, 129}};
    QTest::newRow("uhid device") << kUhid + "/0003:11C0:5606.0005/hidraw/hidraw10" << true << 0x11C0u << 0xF5C6u
                                 << "Emulated Stick" << 129u << FeatureLengths{{0x59, 129}};
    QTest::newRow("two feature reports: the longest, and each its own")
        << kUhid + "/0003:11C0:5606.000A/hidraw/hidraw8" << true << 0x11C0u << 0x5606u << "Two Reports" << 201u
        << FeatureLengths{{0x59, 129}, {0x5A, 201}};
    QTest::newRow("no product string, no descriptor") << "devices/usb2/2-1/2-1:1.0/0003:046D:C216.0006/hidraw/hidraw4"
                                                      << true << 0x046Du << 0xC216u << "" << 0u << FeatureLengths{};
    QTest::newRow("no HID_ID") << kUhid + "/0003:0001:0001.0007/hidraw/hidraw5" << false << 0u << 0u << "" << 0u
                               << FeatureLengths{};
    QTest::newRow("vendor past 16 bits") << kUhid + "/0003:0001:0001.0008/hidraw/hidraw6" << false << 0u << 0u << ""
                                         << 0u << FeatureLengths{};
    QTest::newRow("no such device") << "devices/none/hidraw/hidraw9" << false << 0u << 0u << "" << 0u
                                    << FeatureLengths{};
}

void TestLinuxHidBackend::describeDevice()
{
    QFETCH(QString, syspath);
    QFETCH(bool, identified);
    QFETCH(uint, vendorId);
    QFETCH(uint, productId);
    QFETCH(QString, productName);
    QFETCH(uint, featureLength);
    QFETCH(FeatureLengths, reportLengths);

    const std::string devnode = "/dev/" + QFileInfo(syspath).fileName().toStdString();
    const std::optional<HidDeviceInfo> info = hidraw::describeDevice(sys(syspath).toStdString(), devnode);
    QCOMPARE(info.has_value(), identified);
    if (!info)
        return;
    QCOMPARE(info->path, devnode);
    QCOMPARE(info->setupClassGuid, std::string(kHidSetupClassGuid));
    QCOMPARE(info->vendorId, vendorId);
    QCOMPARE(info->productId, productId);
    QCOMPARE(QString::fromStdString(info->productName), productName);
    QCOMPARE(info->featureReportByteLength, featureLength);
    QVERIFY(info->featureReportLengths == reportLengths);
    QVERIFY(info->instanceKey.empty()); // the registry hands out keys

    // Without a node there is nothing to open.
    QVERIFY(!hidraw::describeDevice(sys(syspath).toStdString(), std::string()));
}

void TestLinuxHidBackend::refusedDescriptorWarnsAndGivesNoLength()
{
    std::vector<std::string> warnings;
    const std::optional<HidDeviceInfo> info =
        hidraw::describeDevice(sys(kUhid + "/0003:11C0:5606.0009/hidraw/hidraw7").toStdString(), "/dev/hidraw7",
                               [&warnings](const std::string &message) { warnings.push_back(message); });
    QCOMPARE(warnings.size(), 1u);
    QVERIFY2(warnings.front().starts_with("refusing the report descriptor in ")
                 && warnings.front().find("0003:11C0:5606.0009/report_descriptor: ") != std::string::npos,
             warnings.front().c_str());
    QVERIFY(info);
    QCOMPARE(info->productName, std::string("Broken"));
    QCOMPARE(info->featureReportByteLength, 0u);
    QVERIFY(info->featureReportLengths.empty());
}

using ReportIds = std::optional<std::set<std::uint8_t>>;

void TestLinuxHidBackend::reportIdsSerialAndPort_data()
{
    QTest::addColumn<QString>("syspath");
    QTest::addColumn<ReportIds>("reportIds");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("port");

    QTest::newRow("usb: the port from the USB device above")
        << kUsbHid + "/hidraw/hidraw3" << ReportIds{{0x59}} << "QS-0001"
        << "1-2";
    QTest::newRow("uhid: the port from the physical path")
        << kUhid + "/0003:11C0:5606.0005/hidraw/hidraw10" << ReportIds{{0x59}} << "E-2"
        << "usb-0000:00:14.0-2.3";
    QTest::newRow("the same stick's joystick-only interface: no feature report")
        << kUhid + "/0003:11C0:5606.000B/hidraw/hidraw11" << ReportIds{std::set<std::uint8_t>{}} << "E-2"
        << "usb-0000:00:14.0-2.3";
    QTest::newRow("two feature reports") << kUhid + "/0003:11C0:5606.000A/hidraw/hidraw8" << ReportIds{{0x59, 0x5A}}
                                         << ""
                                         << "";
    QTest::newRow("no descriptor: not known")
        << "devices/usb2/2-1/2-1:1.0/0003:046D:C216.0006/hidraw/hidraw4" << ReportIds{} << ""
        << "2-1";
    QTest::newRow("refused descriptor: not known") << kUhid + "/0003:11C0:5606.0009/hidraw/hidraw7" << ReportIds{} << ""
                                                   << "";
}

void TestLinuxHidBackend::reportIdsSerialAndPort()
{
    QFETCH(QString, syspath);
    QFETCH(ReportIds, reportIds);
    QFETCH(QString, serial);
    QFETCH(QString, port);

    const std::optional<HidDeviceInfo> info = hidraw::describeDevice(sys(syspath).toStdString(), "/dev/hidrawN");
    QVERIFY(info);
    QVERIFY(info->featureReportIds == reportIds);
    QCOMPARE(QString::fromStdString(info->serialNumber), serial);
    QCOMPARE(QString::fromStdString(info->usbPort), port);
}

void TestLinuxHidBackend::errnoMapping_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<HidStatus>("status");

    QTest::newRow("EACCES") << EACCES << HidStatus::PermissionDenied;
    QTest::newRow("EPERM") << EPERM << HidStatus::PermissionDenied;
    QTest::newRow("ENOENT") << ENOENT << HidStatus::DeviceGone;
    QTest::newRow("ENODEV") << ENODEV << HidStatus::DeviceGone;
    QTest::newRow("ESHUTDOWN") << ESHUTDOWN << HidStatus::DeviceGone;
    QTest::newRow("EPIPE: stalled, still attached") << EPIPE << HidStatus::TransferFailed;
    QTest::newRow("EIO") << EIO << HidStatus::TransferFailed;
    QTest::newRow("ETIMEDOUT") << ETIMEDOUT << HidStatus::TransferFailed;
}

void TestLinuxHidBackend::errnoMapping()
{
    QFETCH(int, error);
    QFETCH(HidStatus, status);
    const HidResult result = hidraw::resultFromErrno(error, "open /dev/hidraw3");
    QCOMPARE(result.status, status);
    QCOMPARE(result.detail, "open /dev/hidraw3: " + std::string(std::strerror(error)));
}

void TestLinuxHidBackend::keysFollowAppearances()
{
    const std::string joystick = "/sys/devices/virtual/misc/uhid/0003:11C0:5606.0001/hidraw/hidraw0";
    const std::string other = "/sys/devices/virtual/misc/uhid/0003:046D:C216.0002/hidraw/hidraw1";
    HidDeviceInfo info;
    info.path = "/dev/hidraw0";
    info.featureReportByteLength = 129;

    DeviceRegistry registry;
    registry.add(joystick, info);
    registry.add(other, HidDeviceInfo{});
    const std::string first = registry.devices().front().instanceKey;
    QVERIFY(!first.empty());
    QVERIFY(first != registry.devices().back().instanceKey);

    // The scan and a queued "add" of the same appearance agree on the key,
    // while what is known of the device is refreshed.
    info.featureReportByteLength = 65;
    registry.add(joystick, info);
    QCOMPARE(registry.devices().front().instanceKey, first);
    QCOMPARE(registry.devices().front().featureReportByteLength, 65u);

    // Unplugged and plugged in again under the same name: a new appearance.
    registry.remove(joystick);
    QVERIFY(!registry.containsKey(first));
    registry.add(joystick, info);
    const std::string second = registry.devices().front().instanceKey;
    QVERIFY(second != first);
    QVERIFY(registry.containsKey(second));
    QVERIFY(!registry.containsKey(first));

    // A removal whose event was lost is caught by the next scan.
    registry.retainOnly({other});
    QCOMPARE(registry.devices().size(), 1u);
    QVERIFY(!registry.contains(joystick));
    QVERIFY(!registry.containsKey(second));
}

void TestLinuxHidBackend::devicesOrderedByNodeNumber()
{
    DeviceRegistry registry;
    for (const char *name : {"hidraw10", "hidraw2", "hidraw1", "hidraw9"}) {
        HidDeviceInfo info;
        info.path = std::string("/dev/") + name;
        registry.add(std::string("/sys/devices/x/hidraw/") + name, info);
    }
    QStringList paths;
    for (const HidDeviceInfo &info : registry.devices())
        paths << QString::fromStdString(info.path);
    QCOMPARE(paths, QStringList({"/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw9", "/dev/hidraw10"}));
}

void TestLinuxHidBackend::openMissingNodeIsGone()
{
    LinuxHidBackend backend;
    HidDeviceInfo info;
    info.path = sys(QStringLiteral("dev/hidraw99")).toStdString();

    HidResult error;
    QVERIFY(!backend.open(info, &error));
    QCOMPARE(error.status, HidStatus::DeviceGone);
    QVERIFY2(error.detail.find(info.path) != std::string::npos, error.detail.c_str());
    QVERIFY(!backend.open(info, nullptr)); // callers that do not care about why

    const HidResult access = backend.checkAccess(info);
    QCOMPARE(access.status, HidStatus::DeviceGone);
    QVERIFY2(access.detail.find(info.path) != std::string::npos, access.detail.c_str());
}

// A listing from before an unplug must not open whatever took over its node.
void TestLinuxHidBackend::staleKeyIsGoneWithoutOpening()
{
    LinuxHidBackend backend;
    HidDeviceInfo info;
    info.path = sys(kUsbHid + "/uevent").toStdString(); // exists and could be opened
    info.instanceKey = "/sys/devices/gone/hidraw/hidraw0#1";

    HidResult error;
    QVERIFY(!backend.open(info, &error));
    QCOMPARE(error.status, HidStatus::DeviceGone);
    QVERIFY2(error.detail.find(info.path) != std::string::npos, error.detail.c_str());
    QCOMPARE(backend.checkAccess(info).status, HidStatus::DeviceGone);
}

// A node that is no hidraw device refuses the feature ioctls, which must come
// back as failed transfers that name the report and the node.
// Two opens of one node stand for two programs: flock holds off the
// second until the first lets go or closes its descriptor.
void TestLinuxHidBackend::connectionsOfTheNodeTakeTurns()
{
    LinuxHidBackend backend;
    HidDeviceInfo info;
    info.path = sys(QStringLiteral("locked-node")).toStdString();
    writeFile(QStringLiteral("locked-node"), QByteArray(16, '\0'));

    std::unique_ptr<HidConnection> first = backend.open(info, nullptr);
    const std::unique_ptr<HidConnection> second = backend.open(info, nullptr);
    QVERIFY(first && second);
    QVERIFY(first->tryLock());
    QVERIFY(first->tryLock()); // the holder again: still held
    const HidResult busy = second->tryLock();
    QCOMPARE(busy.status, HidStatus::Busy);
    QVERIFY2(busy.detail.find(info.path) != std::string::npos, busy.detail.c_str());

    first->unlock();
    QVERIFY(second->tryLock());
    QCOMPARE(first->tryLock().status, HidStatus::Busy);
    second->unlock();

    QVERIFY(first->tryLock());
    first.reset(); // a program that dies: its descriptor takes the lock along
    QVERIFY(second->tryLock());
}

void TestLinuxHidBackend::transferErrorsAreReported()
{
    LinuxHidBackend backend;
    HidDeviceInfo info;
    info.path = sys(QStringLiteral("not-hidraw")).toStdString();
    writeFile(QStringLiteral("not-hidraw"), QByteArray(256, '\0'));

    QVERIFY(backend.checkAccess(info));
    HidResult error = HidResult::failure(HidStatus::DeviceGone, "stale");
    const std::unique_ptr<HidConnection> connection = backend.open(info, &error);
    QVERIFY(connection);
    QVERIFY(error.isOk());

    std::array<std::uint8_t, 129> report{};
    report[0] = 0x59;
    HidResult result = connection->getFeature(report.data(), report.size());
    QCOMPARE(result.status, HidStatus::TransferFailed);
    QCOMPARE(result.detail, "get feature report 0x59 on " + info.path + ": " + std::strerror(ENOTTY));

    result = connection->setFeature(report.data(), report.size());
    QCOMPARE(result.status, HidStatus::TransferFailed);
    QVERIFY2(result.detail.starts_with("set feature report 0x59 on "), result.detail.c_str());

    // A length that does not fit the ioctl's size field must not turn into
    // another request.
    std::vector<std::uint8_t> huge(16384, 0x59);
    result = connection->getFeature(huge.data(), huge.size());
    QCOMPARE(result.status, HidStatus::TransferFailed);
    QVERIFY2(result.detail.find("16384 bytes") != std::string::npos, result.detail.c_str());

    QCOMPARE(connection->setFeature(nullptr, 0).status, HidStatus::TransferFailed);
}

void TestLinuxHidBackend::scanOfThisMachineIsSane()
{
    LinuxHidBackend backend;
    const std::vector<HidDeviceInfo> devices = backend.devices();
    qInfo("%zu hidraw device(s), hot-plug %s", devices.size(),
          backend.changeHandle() != kNoChangeHandle ? "watched" : "not watched");
    std::set<std::string> keys;
    for (const HidDeviceInfo &info : devices) {
        QVERIFY2(info.path.starts_with("/dev/"), info.path.c_str());
        QCOMPARE(info.setupClassGuid, std::string(kHidSetupClassGuid));
        QVERIFY(!keys.count(info.instanceKey));
        keys.insert(info.instanceKey);
    }
    const QDir hidrawClass(QStringLiteral("/sys/class/hidraw"));
    const QStringList nodes = hidrawClass.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QVERIFY(devices.size() <= std::size_t(nodes.size()));
}

QTEST_GUILESS_MAIN(TestLinuxHidBackend)
#include "tst_linuxhidbackend.moc"
