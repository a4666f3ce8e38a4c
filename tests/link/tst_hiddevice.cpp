/*
 * Checks how many bytes HidDevice moves for a feature report and that an unplugged device refuses
 * work by itself. The lengths are declared as traits of an in-memory device, which the HidDevice
 * is then built from. The moved length is compared in four places: the computed size, the returned
 * count, the backend's transfer log and the bytes changed in the buffer.
 */
#include "HidDevice.h"
#include "MemoryHidBackend.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <map>

using FeatureLengths = std::map<std::uint8_t, std::uint32_t>;
// The test data columns need a registered meta type. The alias is required because the comma in
// the map's template arguments would split the macro's argument.
Q_DECLARE_METATYPE(FeatureLengths)

// Each feature report moves at its own declared length, never more than the
// caller offers; undeclared reports move what the caller asks.
class TestHidDevice : public QObject {
    Q_OBJECT
private slots:
    void reportsMoveAtTheirOwnLength_data()
    {
        QTest::addColumn<FeatureLengths>("declared");
        QTest::addColumn<int>("reportId");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("moved");

        const FeatureLengths two{{0x59, 129}, {0x5A, 201}};
        // The length belongs to the report ID, not to the longest report of the device: 0x59
        // offered 201 bytes moves 129, although 0x5A declares 201.
        QTest::newRow("frame report beside a longer one") << two << 0x59 << 201 << 129;
        QTest::newRow("the longer one itself") << two << 0x5A << 201 << 201;
        // The smaller of declared and offered length wins, here 150 of 201, so the transfer cannot
        // run past the caller's buffer.
        QTest::newRow("caller offers less than declared") << two << 0x5A << 150 << 150;
        QTest::newRow("report not declared") << two << 0x42 << 201 << 201;
        QTest::newRow("nothing declared") << FeatureLengths{} << 0x59 << 201 << 201;
    }

    void reportsMoveAtTheirOwnLength()
    {
        QFETCH(FeatureLengths, declared);
        QFETCH(int, reportId);
        QFETCH(int, offered);
        QFETCH(int, moved);

        MemoryHidBackend backend;
        MemoryHidBackend::DeviceTraits traits;
        traits.featureReportLengths = declared;
        const int id = backend.plug(traits);
        // The handler fills whatever size it is given, including byte 0, so the number of 0x11
        // bytes shows how much the device asked for.
        backend.setHandlers(id, nullptr, [](std::uint8_t *data, std::size_t size) {
            std::fill(data, data + size, std::uint8_t{0x11});
            return HidResult::ok(size);
        });
        HidDevice device(backend, backend.devices().front());
        QCOMPARE(int(device.featureTransferSize(std::uint8_t(reportId), std::size_t(offered))), moved);

        // 256 bytes leave a marked tail behind even the longest transfer of 201, where an overrun
        // would be visible.
        std::array<std::uint8_t, 256> buffer{};
        buffer.fill(0xEE);
        // The first byte names the report and so selects the declared length for both calls.
        buffer[0] = std::uint8_t(reportId);
        QVERIFY(device.SetFeature(buffer.data(), std::size_t(offered)));
        const HidResult fetched = device.GetFeature(buffer.data(), std::size_t(offered));
        QVERIFY(fetched);
        QCOMPARE(int(fetched.transferred), moved);

        // One call makes one transfer: entry 0 is the set, entry 1 the get.
        QCOMPARE(backend.transfers().size(), 2u);
        QCOMPARE(int(backend.transfers()[0].data.size()), moved);
        QCOMPARE(int(backend.transfers()[1].data.size()), moved);
        // The reply fills its own length; the rest of the buffer stays as it was.
        QVERIFY(std::all_of(buffer.begin(), buffer.begin() + moved, [](std::uint8_t b) { return b == 0x11; }));
        QVERIFY(std::all_of(buffer.begin() + moved, buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
    }

    void unpluggedDeviceFailsWithoutReachingTheBackend()
    {
        MemoryHidBackend backend;
        backend.plug({});
        HidDevice device(backend, backend.devices().front());
        // Only the device object is told; the backend still has the joystick plugged in.
        // DeviceGone must therefore come from the object's own flag.
        device.markUnplugged();
        std::array<std::uint8_t, 129> buffer{0x59};
        QCOMPARE(device.SetFeature(buffer.data(), buffer.size()).status, HidStatus::DeviceGone);
        QCOMPARE(device.GetFeature(buffer.data(), buffer.size()).status, HidStatus::DeviceGone);
        QCOMPARE(device.checkAccess().status, HidStatus::DeviceGone);
        QVERIFY(backend.transfers().empty());
        QCOMPARE(backend.openCount(1), 0);
    }
};

QTEST_GUILESS_MAIN(TestHidDevice)
#include "tst_hiddevice.moc"
