#include "FormFixture.h"
#include "HidDevice.h"
#include "TryMacros.h"

#include <QPushButton>
#include <QTimer>

#include <vector>

// Another program holds the joystick: the window waits for its turn from
// the event loop, never inside a handler, and never writes values it did
// not read from the joystick it is connected to.
class TestBusyJoystick : public QObject {
    Q_OBJECT

    static QString waiting() { return QStringLiteral("Waiting for another program to finish with the joystick…"); }
    static QString notRead()
    {
        return QStringLiteral("Nothing written: the joystick's settings have not been read yet");
    }
    static QString busy() { return QStringLiteral("The joystick is busy with another program"); }

    static void trigger(FormFixture &f, const QString &operation)
    {
        if (operation == QLatin1String("read-on-connect"))
            f.form.Timer3Timer();
        else
            f.find<QPushButton>(qPrintable(operation))->click();
    }

    struct Operation {
        const char *name;
        const char *trigger;
        QStringList timeline;
    };
    static std::vector<Operation> operations()
    {
        return {{"read-on-connect", "read-on-connect",
                 FormFixture::expectedTimeline({"pause 5", "set 0010", "set 0012", "pause 10", "get"})},
                {"Bootloader", "btnStart",
                 FormFixture::expectedTimeline(
                     {"pause 5", "set 0010", "pause 10", "set 001c", "pause 10", "set 0058", "pause 2000"})},
                {"Write", "sButton1", FormFixture::expectedTimeline({"set 0011"})},
                {"Default", "sButton2", FormFixture::expectedTimeline({"set 0013"})}};
    }

    static void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("timeline");
        for (const Operation &operation : operations())
            QTest::newRow(operation.name) << QString::fromLatin1(operation.trigger) << operation.timeline;
    }

private slots:
    // The trigger returns at once, with nothing sent and no pause taken; the
    // window says why it waits, and the sequence goes out whole, frame for
    // frame, as soon as the other program lets go.
    void waitGoesThroughTheEventLoop_data() { operations_data(); }
    void waitGoesThroughTheEventLoop()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, timeline);

        FormFixture f;
        const int id = f.readJoystick();
        f.backend->setLockedElsewhere(id, true);
        const std::int64_t start = f.nowMs;
        trigger(f, operation);

        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(f.nowMs, start); // nothing blocked the handler
        QCOMPARE(f.status(), waiting());
        QVERIFY(f.form.isWaitingForJoystick());
        QTest::qWait(3 * TMainForm::kDeadlineCheckMs); // the event loop turns, and nothing goes out
        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(f.status(), waiting());

        f.backend->setLockedElsewhere(id, false);
        TRY_VERIFY(!f.form.isWaitingForJoystick());
        QCOMPARE(f.timeline, timeline);
        QVERIFY(!f.form.TurnTimer->isActive());
        QVERIFY(!f.backend->isLocked(id));
        QCOMPARE(f.status(), QStringLiteral("Test Joystick"));
    }

    // A click waits for kStickTurnWait by the clock, then gives up and
    // sends nothing, even once the joystick is free again.
    void clickGivesUpAtTheBound_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("Bootloader") << QStringLiteral("btnStart");
        QTest::newRow("Write") << QStringLiteral("sButton1");
        QTest::newRow("Default") << QStringLiteral("sButton2");
    }
    void clickGivesUpAtTheBound()
    {
        QFETCH(QString, operation);

        FormFixture f;
        const int id = f.readJoystick();
        f.backend->setLockedElsewhere(id, true);
        trigger(f, operation);
        f.nowMs += kStickTurnWaitMs - 1;
        QTest::qWait(3 * TMainForm::kDeadlineCheckMs);
        QVERIFY(f.form.isWaitingForJoystick());

        f.nowMs += 1;
        TRY_VERIFY(!f.form.isWaitingForJoystick());
        QCOMPARE(f.status(), busy());
        QCOMPARE(f.statusDetail(), QStringLiteral("%1 stayed locked by another program for 5000 ms; nothing was sent")
                                       .arg(QString::fromStdString(f.form.Joystick.Device->info().path)));
        QCOMPARE(f.backend->lockWaiters(id), 0); // given up in the system too
        f.backend->setLockedElsewhere(id, false);
        QTest::qWait(3 * TMainForm::kDeadlineCheckMs);
        QVERIFY(f.backend->transfers().empty());
    }

    // The read on connection is never dropped: long past any click's bound
    // it still waits, reads once the joystick is free, and Write then sends
    // exactly what was read.
    void readOnConnectionWaitsAsLongAsItTakes()
    {
        FormFixture f;
        f.reply = FormFixture::sampleReply(0x1B);
        const int id = f.connectJoystick();
        f.backend->setLockedElsewhere(id, true);
        f.form.Timer3Timer();
        f.nowMs += 60 * kStickTurnWaitMs;
        QTest::qWait(3 * TMainForm::kDeadlineCheckMs);
        QVERIFY(f.form.isWaitingForJoystick());
        QCOMPARE(f.status(), waiting());
        QVERIFY(f.backend->transfers().empty());

        f.backend->setLockedElsewhere(id, false);
        TRY_VERIFY(f.form.gridHoldsJoystickValues());
        QCOMPARE(f.calibrationText(), QStringLiteral("Calibrated"));

        f.backend->clearTransfers();
        f.find<QPushButton>("sButton1")->click();
        std::vector<std::uint8_t> expectedWrite = FormFixture::sampleReply(0x1B);
        expectedWrite[3] = 0x11;
        for (int slot = 0; slot < 8; ++slot) // the editors' maximum
            expectedWrite[tableOffset(1, slot)] = static_cast<std::uint8_t>(std::min(240 + slot, 250));
        QCOMPARE(f.sent().size(), 1u);
        QCOMPARE(f.sent().at(0).data, expectedWrite);
    }

    // Two tasks wait for one turn each: a program queued behind the window
    // takes the joystick between them, and the window waits for it again
    // rather than on a wait that has ended.
    void waitsAgainWhenAnotherProgramComesBetweenItsTasks()
    {
        FormFixture f;
        f.reply = FormFixture::sampleReply(0x1B);
        const int id = f.connectJoystick();
        f.backend->setLockedElsewhere(id, true);
        f.form.Timer3Timer();
        f.find<QPushButton>("sButton2")->click();
        f.backend->queueElsewhere(id);

        f.backend->setLockedElsewhere(id, false);
        TRY_VERIFY(f.form.gridHoldsJoystickValues());
        QVERIFY(f.form.isWaitingForJoystick()); // Default, behind the other program
        QCOMPARE(f.backend->lockWaiters(id), 1);
        QCOMPARE(f.status(), waiting());

        f.backend->clearTransfers();
        f.backend->setLockedElsewhere(id, false);
        TRY_VERIFY(!f.form.isWaitingForJoystick());
        QCOMPARE(f.sent().size(), 1u);
        QCOMPARE(f.sent().at(0).data.at(3), 0x13);
    }

    // Until a read of this connection has filled the grid, what the grid
    // shows is zeros, or another joystick's values: Write sends none of it.
    void writeBeforeAReadSendsNothing_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("read still waiting") << QStringLiteral("waiting");
        QTest::newRow("read failed") << QStringLiteral("failed");
        QTest::newRow("read of the joystick before") << QStringLiteral("replugged");
    }
    void writeBeforeAReadSendsNothing()
    {
        QFETCH(QString, situation);

        FormFixture f;
        f.reply = FormFixture::sampleReply(0x1B);
        int id = f.connectJoystick();
        if (situation == QLatin1String("waiting")) {
            f.backend->setLockedElsewhere(id, true);
            f.form.Timer3Timer();
        } else if (situation == QLatin1String("failed")) {
            f.backend->failNextGet(id, HidStatus::TransferFailed);
            f.form.Timer3Timer();
        } else {
            f.form.Timer3Timer();
            QVERIFY(f.form.gridHoldsJoystickValues());
            f.backend->unplug(id);
            FormFixture::settle();
            id = f.connectJoystick(); // its read not yet made
        }
        f.backend->clearTransfers();

        f.find<QPushButton>("sButton1")->click();
        f.form.Write_Param_DZ();
        QCOMPARE(f.status(), notRead());
        QVERIFY(!f.form.gridHoldsJoystickValues());
        for (const MemoryHidBackend::Transfer &t : f.sent())
            QVERIFY(t.data[3] != 0x11);
    }

    // A second click while the first waits asks for nothing more.
    void secondClickWhileWaitingQueuesNothing_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("code");
        QTest::newRow("Write, Write") << QStringLiteral("sButton1") << QStringLiteral("sButton1") << 0x11;
        QTest::newRow("Default, Default") << QStringLiteral("sButton2") << QStringLiteral("sButton2") << 0x13;
        QTest::newRow("Write, Bootloader") << QStringLiteral("sButton1") << QStringLiteral("btnStart") << 0x11;
    }
    void secondClickWhileWaitingQueuesNothing()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, code);

        FormFixture f;
        const int id = f.readJoystick();
        f.backend->setLockedElsewhere(id, true);
        f.find<QPushButton>(qPrintable(first))->click();
        f.find<QPushButton>(qPrintable(second))->click();
        f.backend->setLockedElsewhere(id, false);
        TRY_VERIFY(!f.form.isWaitingForJoystick());
        QTest::qWait(3 * TMainForm::kDeadlineCheckMs);
        QCOMPARE(f.sent().size(), 1u);
        QCOMPARE(int(f.sent().at(0).data[3]), code);
    }

    // Each turn is one hold of the lock, from before its first pause to its
    // last transfer, whether the joystick was free or the window slept until
    // the system woke it: the window never lets go of a lock it was granted
    // before its task has run.
    void eachTurnIsOneHold_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("timeline");
        QTest::addColumn<bool>("waited");
        for (const bool waited : {false, true}) {
            for (const Operation &operation : operations()) {
                QTest::addRow("%s, %s", operation.name, waited ? "after a wait" : "joystick free")
                    << QString::fromLatin1(operation.trigger)
                    << QStringList{QStringLiteral("lock")} + operation.timeline + QStringList{QStringLiteral("unlock")}
                    << waited;
            }
        }
    }
    void eachTurnIsOneHold()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, timeline);
        QFETCH(bool, waited);

        FormFixture f;
        const int id = operation == QLatin1String("read-on-connect") ? f.connectJoystick() : f.readJoystick();
        f.backend->setLockObserver([&f](const char *event) { f.timeline << QString::fromLatin1(event); });
        f.backend->setLockedElsewhere(id, waited);
        f.timeline.clear();
        trigger(f, operation);
        if (waited) {
            QVERIFY(f.timeline.isEmpty());
            f.backend->setLockedElsewhere(id, false);
            TRY_VERIFY(!f.form.isWaitingForJoystick());
        }
        QCOMPARE(f.timeline, timeline);
        f.backend->setLockObserver({});
    }

    // The joystick that was waited for has gone: so has the wait, and the
    // status line no longer says that the window waits.
    void unplugEndsTheWait()
    {
        FormFixture f;
        const int id = f.connectJoystick();
        f.backend->setLockedElsewhere(id, true);
        f.form.Timer3Timer();
        QVERIFY(f.form.isWaitingForJoystick());
        QCOMPARE(f.status(), waiting());
        f.backend->unplug(id);
        FormFixture::settle();
        QVERIFY(!f.form.isWaitingForJoystick());
        QVERIFY(!f.form.TurnTimer->isActive());
        QCOMPARE(f.status(), QStringLiteral("Test Joystick"));

        // The next joystick is read as soon as it is free.
        f.reply = FormFixture::sampleReply(0x1B);
        f.plugJoystick();
        f.fireTimer3();
        QVERIFY(f.form.gridHoldsJoystickValues());
    }

    // The joystick left while a click waited, and the other program let go
    // before the unplug came through the event loop: the turn finds the
    // joystick gone with the lock held, sends nothing and waits no more.
    void aTurnRunsOnlyForAJoystickStillAttached_data() { operations_data(); }
    void aTurnRunsOnlyForAJoystickStillAttached()
    {
        QFETCH(QString, operation);

        FormFixture f;
        const int id = operation == QLatin1String("read-on-connect") ? f.connectJoystick() : f.readJoystick();
        f.backend->setLockedElsewhere(id, true);
        trigger(f, operation);
        QCOMPARE(f.status(), waiting());

        f.backend->unplugUnannounced(id);
        f.backend->setLockedElsewhere(id, false);
        TRY_VERIFY(!f.form.isWaitingForJoystick());
        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(f.status(), QStringLiteral("The joystick went away during the transfer"));
        QVERIFY2(f.statusDetail().endsWith(QStringLiteral("has been unplugged; nothing was sent")),
                 qPrintable(f.statusDetail()));

        // A stick plugged in now is read, and only once.
        f.backend->announceChanges();
        f.reply = FormFixture::sampleReply(0x1B);
        f.plugJoystick();
        f.fireTimer3();
        QVERIFY(f.form.gridHoldsJoystickValues());
        QCOMPARE(f.sent().size(), 2u); // prepare and request
    }

    // An operation called outside a turn (as a handler of the window never
    // does) sends only to a joystick that is free at once: none can hold
    // up the event loop.
    void noOperationWaitsOutsideATurn()
    {
        FormFixture f;
        const int id = f.readJoystick();
        f.backend->setLockedElsewhere(id, true);
        const std::int64_t start = f.nowMs;
        f.form.Write_Param_DZ();
        f.form.restoreDefaults();
        f.form.ShortCMD(CmdPrepare, kGroup);
        QVERIFY(f.form.Read_Param_DZ());
        QCOMPARE(f.nowMs, start);
        QVERIFY(f.backend->transfers().empty());
        QVERIFY(f.status().startsWith(busy()));
    }
};

QTEST_MAIN(TestBusyJoystick)
#include "tst_busyjoystick.moc"
