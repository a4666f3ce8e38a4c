/*
 * Drives the controller through plugging, enumerating, checking out and unplugging, with an
 * in-memory backend in place of real hardware. Changes made on the backend reach the controller
 * once the event loop runs, so the tests call qWait after plugging or unplugging and before
 * looking at the list or the signals. The fixture's handler collects the devices offered by a walk
 * and can check each one out on the spot. A checked-out device keeps its object and its place in
 * the list until it is checked in.
 */
#include "HidDeviceController.h"
#include "MemoryHidBackend.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

// The controller's contract, driven through the in-memory backend.
class TestHidDeviceController : public QObject {
    Q_OBJECT

    struct Fixture {
        // The controller takes ownership through the unique_ptr; this raw pointer is kept for
        // steering the backend and is valid as long as the controller lives. It must be declared
        // first, since the controller's initializer uses it.
        MemoryHidBackend *backend = new MemoryHidBackend;
        HidDeviceController controller{std::unique_ptr<HidBackend>(backend)};
        // Device and index pairs from the latest walk. The pointers are not owned and dangle once
        // the controller disposes of a device.
        std::vector<std::pair<HidDevice *, int>> offered;
        bool checkOutAll = false;

        // The handler captures this, so a fixture must stay where it was constructed and not be
        // copied.
        Fixture()
        {
            controller.setEnumerateHandler([this](HidDevice *device, int index) {
                offered.emplace_back(device, index);
                if (checkOutAll) {
                    // CheckOutByIndex takes its pointer by reference and overwrites it, so it gets
                    // a copy. The call also shows that checking out is allowed in the middle of a
                    // walk.
                    HidDevice *copy = device;
                    controller.CheckOutByIndex(copy, index);
                }
                return true;
            });
        }
        int enumerate()
        {
            // Cleared first, so that the list holds the devices of this walk alone and index 0 is
            // the first one offered.
            offered.clear();
            return controller.Enumerate();
        }
    };

    static MemoryHidBackend::DeviceTraits named(const char *name)
    {
        MemoryHidBackend::DeviceTraits traits;
        traits.productName = name;
        return traits;
    }

private slots:
    void firstChangeComesFromTheEventLoopEvenWithNothingPresent()
    {
        Fixture f;
        QSignalSpy changes(&f.controller, &HidDeviceController::deviceChange);
        QCOMPARE(changes.count(), 0); // not during construction
        // A short wait is enough: it runs the event loop, which delivers the pending first change.
        // The signal comes even with an empty list, so a listener has one place to start from.
        QTest::qWait(1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(f.enumerate(), 0);
    }

    void enumerateWalksTheListInOrderIncludingCheckedOutDevices()
    {
        Fixture f;
        f.backend->plug(named("a"));
        f.backend->plug(named("b"));
        f.backend->plug(named("c"));
        QTest::qWait(1);

        HidDevice *claimed = nullptr;
        // The middle device is taken, so a walk that skipped checked-out devices would return 2
        // and shift the index of "c".
        QVERIFY(f.controller.CheckOutByIndex(claimed, 1));
        QCOMPARE(f.enumerate(), 3);
        QCOMPARE(f.offered.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.offered[i].second, i);
            // The names follow the plug order: index 0 gives "a", index 2 gives "c".
            QCOMPARE(f.offered[i].first->GetProductName(), std::string(1, char('a' + i)));
        }

        // A handler that answers false stops the walk.
        f.controller.setEnumerateHandler([](HidDevice *, int) { return false; });
        // The device whose handler call stopped the walk is counted, hence 1 and not 0.
        QCOMPARE(f.controller.Enumerate(), 1);
    }

    void checkOutRefusesWhatIsTakenOrOutOfRange()
    {
        Fixture f;
        f.backend->plug(named("a"));
        QTest::qWait(1);

        HidDevice *device = reinterpret_cast<HidDevice *>(0x1); // must be reset to null on refusal
        // With one device the valid range is just index 0, so 1 is the first index past the end.
        QVERIFY(!f.controller.CheckOutByIndex(device, 1));
        QCOMPARE(device, nullptr);
        device = reinterpret_cast<HidDevice *>(0x1);
        QVERIFY(!f.controller.CheckOutByIndex(device, -1));
        QCOMPARE(device, nullptr);

        QVERIFY(f.controller.CheckOutByIndex(device, 0));
        QVERIFY(device);
        HidDevice *again = nullptr;
        QVERIFY(!f.controller.CheckOutByIndex(again, 0));
        QCOMPARE(again, nullptr);

        // Checking in clears the caller's pointer, so the device cannot be used by accident after
        // it was given back.
        f.controller.CheckIn(device);
        QCOMPARE(device, nullptr);
        QVERIFY(f.controller.CheckOutByIndex(again, 0)); // available again while plugged in
    }

    void unplugIsReportedOnceBeforeTheChangeAndMayCheckInTheVeryDevice()
    {
        QStringList events; // outlives the fixture, whose end reports devices still held
        HidDevice *reported = nullptr;
        Fixture f;
        const int a = f.backend->plug(named("a"));
        f.backend->plug(named("b"));
        QTest::qWait(1);
        f.checkOutAll = true;
        f.enumerate();
        HidDevice *heldA = f.offered.at(0).first;
        const std::string keyA = heldA->info().instanceKey;

        connect(&f.controller, &HidDeviceController::deviceUnplug, this, [&](const HidDeviceInfo &gone) {
            events << QStringLiteral("unplug ") + QString::fromStdString(gone.productName);
            // Its holder knows it by its key.
            if (gone.instanceKey != keyA)
                return;
            // CheckIn sets the pointer it is given to null, so a local copy is handed over. The
            // device is already marked as unplugged when the signal arrives.
            HidDevice *device = heldA;
            QVERIFY(!device->isPluggedIn());
            reported = device;
            f.controller.CheckIn(device); // allowed right here
            QCOMPARE(device, nullptr);
        });
        connect(&f.controller, &HidDeviceController::deviceChange, this, [&] { events << QStringLiteral("change"); });

        f.backend->unplug(a);
        QTest::qWait(1);
        // One unplug and then one change: listeners can let go of the lost device before they walk
        // the list again.
        QCOMPARE(events, (QStringList{QStringLiteral("unplug a"), QStringLiteral("change")}));
        QVERIFY(reported);
        // Just "b" is left. The object of "a" no longer exists here, which is why the pointer
        // noted in the handler is tested for null but not followed.
        QCOMPARE(f.controller.deviceCount(), 1); // disposed of after the handler returned
        QCOMPARE(f.enumerate(), 1);
        QCOMPARE(f.offered[0].first->GetProductName(), std::string("b"));
    }

    void unpluggedDeviceStillHeldStaysListedButIsNeverOffered()
    {
        Fixture f;
        const int a = f.backend->plug(named("a"));
        QTest::qWait(1);
        f.checkOutAll = true;
        f.enumerate();
        HidDevice *held = f.offered.at(0).first;
        QSignalSpy unplugs(&f.controller, &HidDeviceController::deviceUnplug);

        f.backend->unplug(a);
        QTest::qWait(1);
        QCOMPARE(unplugs.count(), 1);
        // The count includes the held device although a walk offers none: 1 listed, 0 offered. Its
        // object has to live on because the holder still has the pointer.
        QCOMPARE(f.controller.deviceCount(), 1);
        QCOMPARE(f.enumerate(), 0);

        // Transfers on the held object fail cleanly.
        QCOMPARE(unplugs.at(0).at(0).value<HidDeviceInfo>().instanceKey, held->info().instanceKey);
        std::uint8_t report[4] = {0x59};
        QCOMPARE(held->SetFeature(report, sizeof report).status, HidStatus::DeviceGone);
    }

    void replugComesBackAsANewDeviceObject()
    {
        Fixture f;
        const int first = f.backend->plug(named("a"));
        QTest::qWait(1);
        f.enumerate();
        HidDevice *before = f.offered.at(0).first;
        // Holding the old device keeps its object alive, so the new one cannot reuse its address
        // and the pointer comparison below means something.
        QVERIFY(f.controller.CheckOutByIndex(before, 0));

        f.backend->unplug(first);
        // Both changes happen before the event loop runs, so the controller meets them together.
        // It must not take the new device for the old one, even under the same name.
        f.backend->plug(named("a"));
        // Connecting after the unplug is early enough, because the signal is sent from the event
        // loop and not from the backend call.
        QSignalSpy unplugs(&f.controller, &HidDeviceController::deviceUnplug);
        QTest::qWait(1);
        QCOMPARE(unplugs.count(), 1);
        QCOMPARE(f.enumerate(), 1);
        QVERIFY(f.offered.at(0).first != before);
        // The check-out does not carry over to the new object; it has to be claimed again.
        QVERIFY(!f.controller.isCheckedOut(f.offered.at(0).first));
    }

    void destructionReportsEveryDeviceStillCheckedOut()
    {
        QStringList reported;
        // Created on the heap so that the controller can be destroyed in the middle of the test,
        // while the list of reported names is still there to compare.
        auto *f = new Fixture;
        f->backend->plug(named("a"));
        f->backend->plug(named("b"));
        f->backend->plug(named("c"));
        const int gone = f->backend->plug(named("gone"));
        QTest::qWait(1);
        HidDevice *a = nullptr;
        HidDevice *c = nullptr;
        HidDevice *held = nullptr;
        // "b" is left unclaimed and must not be reported at the end; the fourth device is claimed
        // but leaves earlier.
        f->controller.CheckOutByIndex(a, 0);
        f->controller.CheckOutByIndex(c, 2);
        f->controller.CheckOutByIndex(held, 3);
        f->backend->unplug(gone); // reported now, and not again at the end
        QTest::qWait(1);

        // Connected after the early unplug was delivered, so the list receives just what the
        // destruction reports.
        connect(&f->controller, &HidDeviceController::deviceUnplug, this,
                [&](const HidDeviceInfo &device) { reported << QString::fromStdString(device.productName); });
        delete f;
        QCOMPARE(reported, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    }

    void transfersOpenOnFirstUseAndReportWhyTheyFail_data()
    {
        QTest::addColumn<int>("openStatus");
        QTest::addColumn<int>("transferStatus");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("expectedOpens");
        // The columns hold plain integers, so the status enum needs no meta type; the test casts
        // them back.
        const auto n = [](HidStatus s) { return static_cast<int>(s); };
        QTest::newRow("ok") << n(HidStatus::Ok) << n(HidStatus::Ok) << 129 << n(HidStatus::Ok) << 1;
        // A refused open does not count as an open, so 0 is expected although two transfers are
        // tried.
        QTest::newRow("no permission") << n(HidStatus::PermissionDenied) << n(HidStatus::Ok) << 129
                                       << n(HidStatus::PermissionDenied) << 0;
        QTest::newRow("gone mid-transfer")
            << n(HidStatus::Ok) << n(HidStatus::DeviceGone) << 129 << n(HidStatus::DeviceGone) << 1;
        QTest::newRow("short transfer") << n(HidStatus::Ok) << n(HidStatus::TransferFailed) << 129
                                        << n(HidStatus::TransferFailed) << 1;
        // A size of 0 is turned down before the device is opened, which is why the open count
        // stays at 0 even though opening would succeed.
        QTest::newRow("no feature report")
            << n(HidStatus::Ok) << n(HidStatus::Ok) << 0 << n(HidStatus::TransferFailed) << 0;
    }

    void transfersOpenOnFirstUseAndReportWhyTheyFail()
    {
        QFETCH(int, openStatus);
        QFETCH(int, transferStatus);
        QFETCH(int, size);
        QFETCH(int, expected);
        QFETCH(int, expectedOpens);

        Fixture f;
        const int id = f.backend->plug(named("a"));
        f.backend->setOpenStatus(id, static_cast<HidStatus>(openStatus));
        QTest::qWait(1);
        HidDevice *device = nullptr;
        QVERIFY(f.controller.CheckOutByIndex(device, 0));
        QCOMPARE(f.backend->openCount(id), 0); // identification needs no open

        // The failure is set after the check-out and affects transfers, not the open, so these
        // rows still expect one open.
        if (transferStatus != static_cast<int>(HidStatus::Ok))
            f.backend->failNextTransfers(id, static_cast<HidStatus>(transferStatus));
        std::array<std::uint8_t, 256> buffer{0x59};
        const HidResult first = device->GetFeature(buffer.data(), static_cast<std::size_t>(size));
        QCOMPARE(static_cast<int>(first.status), expected);
        if (!first.isOk())
            QVERIFY(!first.detail.empty());
        // The result is ignored on purpose: this second transfer is there to show that the device
        // is not opened again, even when the first one failed.
        device->SetFeature(buffer.data(), static_cast<std::size_t>(size));
        QCOMPARE(f.backend->openCount(id), expectedOpens); // kept open between transfers
    }
};

// The guiless main creates a QCoreApplication, which gives qWait its event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestHidDeviceController)
#include "tst_hiddevicecontroller.moc"
