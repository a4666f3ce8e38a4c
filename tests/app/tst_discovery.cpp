#include "FormFixture.h"
#include "HidDeviceController.h"
#include "TryMacros.h"

#include <QTimer>

// Which devices become the joystick, and what plugging and unplugging do.
class TestDiscovery : public QObject {
    Q_OBJECT

    static MemoryHidBackend::DeviceTraits joystick(const char *name, std::uint16_t productId = 0x5606)
    {
        // Only the name and product ID are replaced. The remaining defaults describe a device that
        // is accepted, so a test changes just the trait it is about.
        MemoryHidBackend::DeviceTraits traits;
        traits.productName = name;
        traits.productId = productId;
        return traits;
    }

private slots:
    // A device must match on class, vendor and product together. Each refused row spoils one of
    // the three, and the products 0x5605 and 0x5608 lie directly on either side of the accepted
    // pair.
    void filter_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("accepted");
        const QString hid = QStringLiteral("{745a17a0-74d3-11d0-b6fe-00a0c90f57da}");
        QTest::newRow("0x5606") << hid << 0x11C0 << 0x5606 << true;
        QTest::newRow("0x5607") << hid << 0x11C0 << 0x5607 << true;
        // GUID text may come in either case, so the comparison has to ignore it.
        QTest::newRow("upper-case class") << hid.toUpper() << 0x11C0 << 0x5606 << true;
        QTest::newRow("other product") << hid << 0x11C0 << 0x5605 << false;
        QTest::newRow("bootloader-like product") << hid << 0x11C0 << 0x5608 << false;
        QTest::newRow("other vendor") << hid << 0x11C1 << 0x5606 << false;
        QTest::newRow("other class") << QStringLiteral("{4d36e96f-e325-11ce-bfc1-08002be10318}") << 0x11C0 << 0x5606
                                     << false;
        // Takes the 36 characters between the braces, so the digits are right and only the form
        // differs.
        QTest::newRow("class without braces") << hid.mid(1, 36) << 0x11C0 << 0x5606 << false;
        QTest::newRow("no class") << QString() << 0x11C0 << 0x5606 << false;
    }

    void filter()
    {
        QFETCH(QString, guid);
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(bool, accepted);

        FormFixture f;
        // The non-ASCII name must come through the conversion from the backend's byte string to
        // the status text unharmed.
        MemoryHidBackend::DeviceTraits traits = joystick("Stick Ünïcode");
        traits.setupClassGuid = guid.toStdString();
        traits.vendorId = static_cast<std::uint16_t>(vendor);
        traits.productId = static_cast<std::uint16_t>(product);
        f.plugJoystick(traits);

        QCOMPARE(f.form.Joystick.Device != nullptr, accepted);
        // A running Timer3 means that a read is pending, so a refused device must not start it.
        QCOMPARE(f.form.Timer3->isActive(), accepted);
        QCOMPARE(f.status(), accepted ? QStringLiteral("Stick Ünïcode") : QStringLiteral("Joystick not connected"));
        // The connection light is refreshed by the tick, not by plugging. It reads 0 when
        // connected and 1 when not.
        f.tick();
        QCOMPARE(f.connectionLight(), accepted ? 0 : 1);
    }

    void onlyTheNodeWithReport0x59IsTheJoystick_data()
    {
        QTest::addColumn<bool>("descriptorRead");
        QTest::addColumn<QList<int>>("reportIds");
        QTest::addColumn<bool>("accepted");
        // An unread descriptor is accepted because nothing speaks against the device. A descriptor
        // that was read and lists no feature report is refused, so the two cases must stay
        // distinct.
        QTest::newRow("descriptor not read") << false << QList<int>{} << true;
        QTest::newRow("report 0x59") << true << QList<int>{0x59} << true;
        QTest::newRow("0x59 beside another") << true << QList<int>{0x01, 0x59} << true;
        QTest::newRow("no feature report") << true << QList<int>{} << false;
        QTest::newRow("another feature report only") << true << QList<int>{0x58} << false;
    }

    void onlyTheNodeWithReport0x59IsTheJoystick()
    {
        QFETCH(bool, descriptorRead);
        QFETCH(QList<int>, reportIds);
        QFETCH(bool, accepted);

        FormFixture f;
        MemoryHidBackend::DeviceTraits traits = joystick("Stick");
        if (descriptorRead) {
            traits.featureReportIds.emplace();
            for (int reportId : reportIds)
                traits.featureReportIds->insert(static_cast<std::uint8_t>(reportId));
        }
        f.plugJoystick(traits);

        QCOMPARE(f.form.Joystick.Device != nullptr, accepted);
        QCOMPARE(f.form.Timer3->isActive(), accepted);
        QCOMPARE(f.status(), accepted ? QStringLiteral("Stick") : QStringLiteral("Joystick not connected"));
        f.fireTimer3();
        QCOMPARE(f.backend->transfers().empty(), !accepted);
    }

    void secondInterfaceNeverReplacesTheConfigurationNode_data()
    {
        QTest::addColumn<bool>("secondInterfaceFirst");
        QTest::addColumn<bool>("sameEnumeration");
        QTest::newRow("after, later event") << false << false;
        QTest::newRow("before, earlier event") << true << false;
        QTest::newRow("after, same enumeration") << false << true;
        QTest::newRow("before, same enumeration") << true << true;
    }

    // A composite stick: the joystick-only interface has the same IDs and
    // name and no feature report. Wherever it comes, every frame goes to
    // the node that carries report 0x59.
    void secondInterfaceNeverReplacesTheConfigurationNode()
    {
        QFETCH(bool, secondInterfaceFirst);
        QFETCH(bool, sameEnumeration);

        FormFixture f;
        MemoryHidBackend::DeviceTraits configuration = joystick("Stick");
        configuration.featureReportIds = std::set<std::uint8_t>{0x59};
        MemoryHidBackend::DeviceTraits joystickOnly = joystick("Stick");
        joystickOnly.featureReportByteLength = 0;
        joystickOnly.featureReportIds.emplace();

        // Plugged without settling, a device waits for the next one's
        // enumeration: both are then offered at once.
        const auto plug = [&](const MemoryHidBackend::DeviceTraits &traits, bool last) {
            return sameEnumeration && !last ? f.backend->plug(traits) : f.plugJoystick(traits);
        };
        const int firstId = plug(secondInterfaceFirst ? joystickOnly : configuration, false);
        const int secondId = plug(secondInterfaceFirst ? configuration : joystickOnly, true);
        const int configurationId = secondInterfaceFirst ? secondId : firstId;

        QVERIFY(f.form.Joystick.Device);
        QCOMPARE(f.form.Joystick.FeatureLen, 129);
        QVERIFY(f.form.Timer3->isActive());
        f.fireTimer3();
        QCOMPARE(f.status(), QStringLiteral("Stick"));
        QCOMPARE(f.sent().size(), 2u); // one read on connection: prepare and request
        QVERIFY(!f.backend->transfers().empty());
        for (const MemoryHidBackend::Transfer &t : f.backend->transfers())
            QCOMPARE(t.device, configurationId);
    }

    void connectionRecordsLengthAndNameAndKeepsThemAfterUnplug()
    {
        FormFixture f;
        MemoryHidBackend::DeviceTraits traits = joystick("Stick");
        // 0x181 is 385; its low eight bits are 0x81, or 129, which is the length the record is
        // expected to keep.
        traits.featureReportByteLength = 0x181; // the record holds 8 bits
        const int id = f.plugJoystick(traits);
        QCOMPARE(f.form.Joystick.FeatureLen, 0x81);
        QCOMPARE(f.form.Joystick.ProductName, std::string("Stick"));

        f.backend->unplug(id);
        FormFixture::settle();
        QCOMPARE(f.form.Joystick.Device, nullptr);
        QCOMPARE(f.form.Joystick.FeatureLen, 0x81);
        // Unplugging clears the device pointer but leaves the name in the status. The loss shows
        // only in the light, after the next tick.
        QCOMPARE(f.status(), QStringLiteral("Stick"));
        f.tick();
        QCOMPARE(f.connectionLight(), 1);
    }

    void joystickPresentAtStartIsReadAfterAHundredMilliseconds()
    {
        // The form takes ownership through the unique_ptr. The raw pointer stays usable for
        // inspecting transfers as long as the form lives.
        auto *backend = new MemoryHidBackend;
        backend->plug(joystick("Stick"));
        TMainForm form(std::unique_ptr<HidBackend>(backend), [](int) {});
        QVERIFY(!form.Joystick.Device); // nothing before the event loop runs
        // Settling is enough to find the device but not to read it: the timer is still running and
        // no transfer has been made.
        FormFixture::settle();
        QVERIFY(form.Joystick.Device);
        QVERIFY(form.Timer3->isActive());
        QVERIFY(backend->transfers().empty());
        TRY_COMPARE(backend->transfers().size(), 3u); // prepare, request, reply
        QVERIFY(!form.Timer3->isActive());
    }

    void otherDeviceWhileConnectedChangesNothing()
    {
        FormFixture f;
        f.plugJoystick(joystick("Stick"));
        HidDevice *connected = f.form.Joystick.Device;
        f.form.Timer3->stop(); // as if the read-on-connect had run

        // Built from the joystick traits, so the vendor is the only thing that keeps this device
        // from being accepted.
        MemoryHidBackend::DeviceTraits keyboard = joystick("Keyboard");
        keyboard.vendorId = 0x046D;
        f.plugJoystick(keyboard);
        QCOMPARE(f.form.Joystick.Device, connected);
        QCOMPARE(f.status(), QStringLiteral("Stick"));
        QVERIFY(!f.form.Timer3->isActive());
    }

    void secondJoystickTakesOverAndOnlyItsUnplugDisconnects()
    {
        FormFixture f;
        const int first = f.plugJoystick(joystick("First"));
        // Stopped by hand so that the active timer seen later can only come from the second
        // joystick.
        f.form.Timer3->stop();
        const int second = f.plugJoystick(joystick("Second", 0x5607));
        QCOMPARE(f.status(), QStringLiteral("Second"));
        QVERIFY(f.form.Timer3->isActive());
        HidDevice *secondDevice = f.form.Joystick.Device;

        // The first joystick is no longer the current one, so its removal must leave the pointer
        // to the second untouched.
        f.backend->unplug(first);
        FormFixture::settle();
        QCOMPARE(f.form.Joystick.Device, secondDevice);

        f.backend->unplug(second);
        FormFixture::settle();
        QCOMPARE(f.form.Joystick.Device, nullptr);
        f.tick();
        QCOMPARE(f.connectionLight(), 1);
    }

    void twoAtOneEnumerationLaterInListWins()
    {
        FormFixture f;
        f.backend->plug(joystick("First"));
        f.backend->plug(joystick("Second"));
        FormFixture::settle();
        QCOMPARE(f.status(), QStringLiteral("Second"));
        f.fireTimer3();
        QCOMPARE(f.sent().size(), 2u); // one read-on-connect: prepare and request
    }

    void replugIsFoundAgainAndReadAgain()
    {
        FormFixture f;
        const int id = f.plugJoystick(joystick("Stick"));
        f.fireTimer3();
        QCOMPARE(f.sent().size(), 2u);
        f.backend->unplug(id);
        FormFixture::settle();
        f.plugJoystick(joystick("Stick"));
        QVERIFY(f.form.Joystick.Device);
        QVERIFY(f.form.Timer3->isActive());
        f.fireTimer3();
        QCOMPARE(f.sent().size(), 4u);
    }

    void closingForgetsEveryHeldDevice()
    {
        // Held on the heap so that the test decides when destruction happens and can listen to the
        // signals sent during it.
        auto *f = new FormFixture;
        f->plugJoystick(joystick("Stick"));
        MemoryHidBackend::DeviceTraits other = joystick("Other");
        // A foreign vendor keeps this device from becoming the joystick, yet the controller holds
        // it and has to report it as well.
        other.vendorId = 1;
        f->plugJoystick(other);
        f->form.FormClose();

        int reported = 0;
        // Connected after FormClose, so only reports sent during the deletion are counted. The
        // counter is a local of this test and outlives the form.
        connect(f->form.HidCtl, &HidDeviceController::deviceUnplug, this, [&] { ++reported; });
        delete f; // the controller reports both devices while the window is still whole
        QCOMPARE(reported, 2);
    }

    void joystickWithoutPermissionSaysHowToFixIt()
    {
        FormFixture f;
        const int id = f.backend->plug(joystick("Stick"));
        // Set before the event loop settles, so the refusal is already in place when the device is
        // first opened.
        f.backend->setOpenStatus(id, HidStatus::PermissionDenied);
        FormFixture::settle();
        // The joystick is still adopted although it can't be opened. The status then carries the
        // advice in place of the plain name, with the commands in the label's tooltip.
        QVERIFY(f.form.Joystick.Device);
        QVERIFY2(f.status().contains(QStringLiteral("udev rule")), qPrintable(f.status()));
        QVERIFY(f.find<QLabel>("sLabelFX3")->toolTip().contains(QStringLiteral("udevadm")));
    }
};

QTEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
