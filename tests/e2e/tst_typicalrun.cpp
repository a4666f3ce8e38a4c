#include "HidDeviceController.h"
#include "TryMacros.h"
#include "WindowOnEmulator.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {
using Code = JoystickEmulator::Code;

const char *const kJoystickName = "Qorvane Test Joystick";
} // namespace

// One whole session as a user lives it: start without the joystick, plug it
// in, edit, write, restore the defaults, restart it into its bootloader,
// power-cycle it, pull it out and close the window.
class TestTypicalRun : public QObject {
    Q_OBJECT
private slots:
    void typicalRun()
    {
        JoystickEmulator::Options options;
        options.initial = JoystickEmulator::userBlock();
        WindowOnEmulator f(options);
        using W = WindowOnEmulator;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));

        // Started without a joystick.
        TRY_COMPARE(f.connectionLight(), W::kLightGrey);
        QCOMPARE(f.status(), QStringLiteral("Joystick not connected"));
        QCOMPARE(f.calibrationLight(), W::kLightRed);
        QCOMPARE(f.calibrationText(), QStringLiteral("  "));
        const QStringList untouchedGrid = f.gridTexts();

        // Plugged in: named at once, read 100 ms later.
        QSignalSpy reads(f.form.Timer3, &QTimer::timeout);
        f.joystick.plug();
        TRY_COMPARE(f.status(), QString::fromLatin1(kJoystickName));
        TRY_COMPARE(f.connectionLight(), W::kLightGreen);
        TRY_COMPARE(f.gridTexts(), W::textsOf(JoystickEmulator::userBlock().table));
        QCOMPARE(f.editor(0, 0)->text(), QStringLiteral("2.3"));
        QCOMPARE(f.editor(4, 0)->text(), QStringLiteral("25.0"));
        QCOMPARE(f.editor(1, 2)->text(), QStringLiteral("12"));
        QCOMPARE(f.calibrationLight(), W::kLightGreen);
        QCOMPARE(f.calibrationText(), QStringLiteral("Calibrated"));
        QCOMPARE(f.codesSince(0), (std::vector<std::uint16_t>{Code::Prepare, Code::ReadParam}));
        QCOMPARE(f.pauses, (std::vector<int>{5, 10}));
        QCOMPARE(reads.count(), 1);
        QVERIFY(!f.form.Timer3->isActive()); // once per connection
        QVERIFY(f.emulator.violations().empty());

        // Edited like a user: a typed dead zone and a stepped resolution.
        DecimalSpinEdit *xLow = f.editor(0, 0);
        QTest::keyClick(xLow, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(xLow, QStringLiteral("7.5"));
        QTest::keyClick(xLow, Qt::Key_Enter);
        QCOMPARE(xLow->text(), QStringLiteral("7.5"));
        QTest::keyClick(f.editor(2, 2), Qt::Key_Down);
        QCOMPARE(f.editor(2, 2)->text(), QStringLiteral("10"));

        JoystickEmulator::ParamTable edited = JoystickEmulator::userBlock().table;
        edited[0] = 75;
        edited[2 * 8 + 2] = 10;
        std::size_t logged = f.emulator.transfers().size();
        f.pauses.clear();
        QTest::mouseClick(f.button("sButton1"), Qt::LeftButton);
        QCOMPARE(f.codesSince(logged), (std::vector<std::uint16_t>{Code::WriteParam}));
        QCOMPARE(f.emulator.block().table, edited);
        QVERIFY(f.pauses.empty());
        QCOMPARE(f.status(), QString::fromLatin1(kJoystickName));
        const QStringList editedGrid = f.gridTexts();
        QCOMPARE(editedGrid, W::textsOf(edited));

        // Default: the joystick restores its factory table; the grid is not re-read.
        logged = f.emulator.transfers().size();
        QTest::mouseClick(f.button("sButton2"), Qt::LeftButton);
        QCOMPARE(f.codesSince(logged), (std::vector<std::uint16_t>{Code::Defaults}));
        QCOMPARE(f.emulator.block().table, JoystickEmulator::defaultBlock().table);
        QCOMPARE(f.gridTexts(), editedGrid);
        QVERIFY(f.pauses.empty());

        // Bootloader: three commands with the gaps the joystick needs, then it
        // leaves and comes back as a device that is not the joystick.
        QSignalSpy changes(f.form.HidCtl, &HidDeviceController::deviceChange);
        logged = f.emulator.transfers().size();
        const std::int64_t clickedAt = f.nowMs;
        QTest::mouseClick(f.button("btnStart"), Qt::LeftButton);
        QCOMPARE(f.codesSince(logged), (std::vector<std::uint16_t>{Code::Prepare, Code::Boot1, Code::Boot2}));
        QCOMPARE(f.pauses, (std::vector<int>{5, 10, 10, 2000}));
        const auto &log = f.emulator.transfers();
        QCOMPARE(log.size(), logged + 3);
        QCOMPARE(log[logged].timeMs - clickedAt, 5);
        QCOMPARE(log[logged + 1].timeMs - clickedAt, 15);
        QCOMPARE(log[logged + 2].timeMs - clickedAt, 25);
        QCOMPARE(f.emulator.mode(), JoystickEmulator::Mode::Bootloader);

        TRY_COMPARE(changes.count(), 1);
        const std::vector<HidDeviceInfo> present = f.backend->devices();
        QCOMPARE(present.size(), std::size_t{1});
        QCOMPARE(present.front().productId, JoystickEmulator::bootloaderIdentity().productId);
        QVERIFY(!f.form.Joystick.Device);
        QVERIFY(!f.form.Timer3->isActive());
        TRY_COMPARE(f.connectionLight(), W::kLightGrey);
        QCOMPARE(f.status(), QString::fromLatin1(kJoystickName));
        QCOMPARE(f.gridTexts(), editedGrid);
        QCOMPARE(f.calibrationText(), QStringLiteral("Calibrated"));
        QCOMPARE(f.emulator.transfers().size(), logged + 3); // nothing sent to the bootloader

        // The user pulls it out and plugs it in again: the firmware starts
        // afresh and is read again.
        f.joystick.unplug();
        JoystickEmulator::Options restarted;
        restarted.initial = f.emulator.block();
        restarted.initial.flags = 0;
        JoystickEmulator firmware(restarted);
        firmware.setClock([&f] { return f.nowMs; });
        EmulatedJoystick again(*f.backend, firmware);
        again.plug();
        TRY_COMPARE(f.connectionLight(), W::kLightGreen);
        TRY_COMPARE(f.gridTexts(), W::textsOf(JoystickEmulator::defaultBlock().table));
        QCOMPARE(f.calibrationLight(), W::kLightRed);
        QCOMPARE(f.calibrationText(), QStringLiteral("Not Calibrated"));
        QCOMPARE(reads.count(), 2);

        // Unplugged: only the connection light changes.
        const QStringList lastGrid = f.gridTexts();
        again.unplug();
        TRY_COMPARE(f.connectionLight(), W::kLightGrey);
        QVERIFY(!f.form.Joystick.Device);
        QCOMPARE(f.status(), QString::fromLatin1(kJoystickName));
        QCOMPARE(f.calibrationLight(), W::kLightRed);
        QCOMPARE(f.calibrationText(), QStringLiteral("Not Calibrated"));
        QCOMPARE(f.gridTexts(), lastGrid);
        QVERIFY(lastGrid != untouchedGrid);
        QVERIFY(f.emulator.violations().empty());
        QVERIFY(firmware.violations().empty());

        f.form.close();
        QVERIFY(f.form.SYS.Closing);
        QVERIFY(!f.form.isVisible());
    }
};

QTEST_MAIN(TestTypicalRun)
#include "tst_typicalrun.moc"
