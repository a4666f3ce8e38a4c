#include "TryMacros.h"
#include "WindowOnEmulator.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// A joystick that misbehaves while its table is read on connection or
// written: the grid must never show a table the joystick does not hold, the
// status line must say that something went wrong, and the joystick must
// never be left with part of a table.
namespace {
using Fault = JoystickEmulator::Fault;

enum class Phase { ReadOnConnect, Write };

// What a case does to the joystick, besides an emulator fault.
enum class Mishap {
    EmulatorFault,      // the emulator's fault below, armed before the transfers
    OpenDenied,         // the device node may not be opened
    UnpluggedUnnoticed, // the cable is pulled right before the transfer, with the
                        // unplug event still queued
};

const char *const kJoystickName = "Qorvane Test Joystick";
} // namespace

Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Mishap)
Q_DECLARE_METATYPE(JoystickEmulator::Fault)

class TestMisbehaviour : public QObject {
    Q_OBJECT
private slots:
    void misbehavingJoystick_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<Mishap>("mishap");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("times");
        // The transfers that matter succeed in the end: the grid shows the
        // joystick's table and the status line its name.
        QTest::addColumn<bool>("goesThrough");
        QTest::addColumn<QString>("detail"); // part of the status line's tooltip on failure

        const auto row = [](const char *name, Phase phase, Mishap mishap, Fault fault, int times, bool through,
                            const char *detail = "") {
            QTest::newRow(name) << phase << mishap << fault << times << through << QString::fromLatin1(detail);
        };
        const auto read = Phase::ReadOnConnect;
        const auto write = Phase::Write;
        const auto fault = Mishap::EmulatorFault;
        const int always = JoystickEmulator::kAlways;

        row("read: prepare refused", read, fault, Fault::RefuseSet, 1, true);
        row("read: every set refused", read, fault, Fault::RefuseSet, always, false, "stalled");
        row("read: reply refused", read, fault, Fault::RefuseGet, 1, false, "stalled");
        row("read: short reply", read, fault, Fault::ShortReply, 1, false, "has 16 bytes, too short");
        // The reply's header is not compared with the request, by design.
        row("read: wrong header", read, fault, Fault::WrongHeader, 1, true);
        row("read: vanishes before the reply", read, fault, Fault::VanishBeforeReply, 1, false, "No such device");
        row("read: open denied", read, Mishap::OpenDenied, Fault::RefuseSet, 0, false, "Permission denied");

        row("write: refused", write, fault, Fault::RefuseSet, 1, false, "stalled");
        // Found gone with the lock held: not even the frame goes out.
        row("write: unplugged, not yet noticed", write, Mishap::UnpluggedUnnoticed, Fault::RefuseSet, 0, false,
            "has been unplugged; nothing was sent");
        // Faults of the read path leave a write alone.
        row("write: reply faults armed", write, fault, Fault::ShortReply, always, true);
    }

    void misbehavingJoystick()
    {
        QFETCH(Phase, phase);
        QFETCH(Mishap, mishap);
        QFETCH(Fault, fault);
        QFETCH(int, times);
        QFETCH(bool, goesThrough);
        QFETCH(QString, detail);

        WindowOnEmulator f;
        QSignalSpy reads(f.form.Timer3, &QTimer::timeout);
        const JoystickEmulator::ParamBlock held = f.emulator.block();

        if (phase == Phase::ReadOnConnect) {
            const QStringList gridBefore = f.gridTexts();
            const int lightBefore = f.calibrationLight();
            const QString calibrationBefore = f.calibrationText();

            if (mishap == Mishap::EmulatorFault)
                f.emulator.injectFault(fault, times);
            const int device = f.joystick.plug();
            if (mishap == Mishap::OpenDenied)
                f.backend->setOpenStatus(device, HidStatus::PermissionDenied);
            TRY_COMPARE(reads.count(), 1);
            QTest::qWait(0); // a departure during the read is reported after it

            QCOMPARE(f.emulator.block(), held);
            if (goesThrough) {
                QCOMPARE(f.gridTexts(), f.joystickTexts());
                QCOMPARE(f.calibrationLight(), WindowOnEmulator::kLightGreen);
                QCOMPARE(f.status(), QString::fromLatin1(kJoystickName));
            } else {
                QCOMPARE(f.gridTexts(), gridBefore);
                QCOMPARE(f.calibrationLight(), lightBefore);
                QCOMPARE(f.calibrationText(), calibrationBefore);
            }
        } else {
            f.joystick.plug();
            TRY_COMPARE(f.gridTexts(), f.joystickTexts());
            QCOMPARE(f.status(), QString::fromLatin1(kJoystickName));

            // A user's edit in every row, so that a partly stored table shows.
            f.editor(0, 0)->setValue(7.5);
            f.editor(5, 1)->setValue(12.0);
            f.editor(7, 2)->setValue(8);
            const QStringList gridBefore = f.gridTexts();
            QVERIFY(gridBefore != f.joystickTexts());

            if (mishap == Mishap::EmulatorFault)
                f.emulator.injectFault(fault, times);
            if (mishap == Mishap::UnpluggedUnnoticed)
                f.joystick.unplug();
            f.button("sButton1")->click();

            QCOMPARE(f.gridTexts(), gridBefore);
            if (goesThrough)
                QCOMPARE(f.joystickTexts(), gridBefore);
            else
                QCOMPARE(f.emulator.block(), held);
        }

        if (goesThrough) {
            QCOMPARE(f.status(), QString::fromLatin1(kJoystickName));
        } else {
            QVERIFY2(!f.status().trimmed().isEmpty(), "a failure must be told");
            QVERIFY(f.status() != QString::fromLatin1(kJoystickName));
            QVERIFY2(f.statusDetail().contains(detail), qPrintable(f.statusDetail()));
        }
        QVERIFY(f.emulator.violations().empty());
    }
};

QTEST_MAIN(TestMisbehaviour)
#include "tst_misbehaviour.moc"
