/*
 * Checks which nodes of a device list are taken to belong to the same stick as a given node. The
 * data table sets the serial and port of two nodes against each other; the test puts both into one
 * list with a node of another vendor and looks at the count and order of what comes back.
 */
#include "DeviceFilter.h"
#include "HidBackend.h"

#include <QTest>

namespace {

// Setup class and product ID are the same for each node, so a row can differ only in path, serial,
// port and vendor. The instance key is derived from the path, which keeps it distinct for distinct
// paths.
HidDeviceInfo node(const std::string &path, const std::string &serial, const std::string &port,
                   std::uint16_t vendorId = kJoystickVendorId)
{
    HidDeviceInfo info;
    info.instanceKey = "key:" + path;
    info.path = path;
    info.setupClassGuid = kHidSetupClassGuid;
    info.vendorId = vendorId;
    info.productId = 0x5606;
    info.serialNumber = serial;
    info.usbPort = port;
    return info;
}

} // namespace

class TestDeviceFilter : public QObject {
    Q_OBJECT

private slots:
    void nodesOfStick_data();
    void nodesOfStick();
};

void TestDeviceFilter::nodesOfStick_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("otherSerial");
    QTest::addColumn<QString>("otherPort");
    QTest::addColumn<bool>("sameStick");

    QTest::newRow("same serial, same port") << "QS-1"
                                            << "1-2"
                                            << "QS-1"
                                            << "1-2" << true;
    // An empty port means unknown, not different: it does not contradict "1-2", so the equal
    // serial decides.
    QTest::newRow("same serial, port unknown") << "QS-1"
                                               << ""
                                               << "QS-1"
                                               << "1-2" << true;
    // Cheap sticks share one serial number; the port tells them apart.
    QTest::newRow("same serial, other port") << "QS-1"
                                             << "1-2"
                                             << "QS-1"
                                             << "1-3" << false;
    QTest::newRow("other serial, same port") << "QS-1"
                                             << "1-2"
                                             << "QS-2"
                                             << "1-2" << false;
    // Without serials the port alone decides, so this pair matches and the next one, 1-2 against
    // 1-3, does not.
    QTest::newRow("no serial, same port") << ""
                                          << "1-2"
                                          << ""
                                          << "1-2" << true;
    QTest::newRow("no serial, other port") << ""
                                           << "1-2"
                                           << ""
                                           << "1-3" << false;
    // Two empty values are equal as strings but must not count as a match, or unrelated nodes
    // without serial and port would be merged.
    QTest::newRow("nothing to go by") << ""
                                      << ""
                                      << ""
                                      << "" << false;
}

void TestDeviceFilter::nodesOfStick()
{
    QFETCH(QString, serial);
    QFETCH(QString, port);
    QFETCH(QString, otherSerial);
    QFETCH(QString, otherPort);
    QFETCH(bool, sameStick);

    const HidDeviceInfo joystick = node("/dev/hidraw1", serial.toStdString(), port.toStdString());
    const HidDeviceInfo other = node("/dev/hidraw2", otherSerial.toStdString(), otherPort.toStdString());
    // Another maker's device in the same port, with the same serial, is never the stick.
    const HidDeviceInfo foreign = node("/dev/hidraw3", otherSerial.toStdString(), otherPort.toStdString(), 0x046D);

    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    const std::vector<HidDeviceInfo> nodes = ::nodesOfStick({joystick, other, foreign}, joystick);
    // The joystick's own node is part of the result even when nothing else matches, so the
    // smallest size is 1.
    QCOMPARE(nodes.size(), std::size_t{sameStick ? 2u : 1u});
    QCOMPARE(QString::fromStdString(nodes.front().path), QString("/dev/hidraw1"));
    if (sameStick)
        QCOMPARE(QString::fromStdString(nodes.back().path), QString("/dev/hidraw2"));
}

QTEST_GUILESS_MAIN(TestDeviceFilter)
#include "tst_devicefilter.moc"
