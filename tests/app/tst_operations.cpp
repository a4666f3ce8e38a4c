#include "FormFixture.h"
#include "ShortCommand.h"
#include "TryMacros.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <utility>

// What each trigger sends and the pauses between the frames.
class TestOperations : public QObject {
    Q_OBJECT

    static void trigger(FormFixture &f, const QString &operation)
    {
        // The timer's handler is called directly, so the delay before it would fire is no part of
        // the timeline. Any other operation is the object name of a button.
        if (operation == QLatin1String("read-on-connect"))
            f.form.Timer3Timer();
        else
            f.find<QPushButton>(qPrintable(operation))->click();
    }

private slots:
    void sequences_data()
    {
        // A "set" step names the frame's 16-bit command code in hex, "pause" is in milliseconds
        // and "get" is the fetch of the reply. The rows without a joystick show where each handler
        // stops: the read and Bootloader pause 5 ms before they find no device, while Write and
        // Default do nothing at all.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("timeline");
        QTest::newRow("read-on-connect") << QStringLiteral("read-on-connect") << true
                                         << FormFixture::expectedTimeline(
                                                {"pause 5", "set 0010", "set 0012", "pause 10", "get"});
        QTest::newRow("read-on-connect, no joystick")
            << QStringLiteral("read-on-connect") << false << FormFixture::expectedTimeline({"pause 5"});
        QTest::newRow("Bootloader") << QStringLiteral("btnStart") << true
                                    << FormFixture::expectedTimeline({"pause 5", "set 0010", "pause 10", "set 001c",
                                                                      "pause 10", "set 0058", "pause 2000"});
        QTest::newRow("Bootloader, no joystick")
            << QStringLiteral("btnStart") << false << FormFixture::expectedTimeline({"pause 5"});
        QTest::newRow("Write") << QStringLiteral("sButton1") << true << FormFixture::expectedTimeline({"set 0011"});
        QTest::newRow("Write, no joystick") << QStringLiteral("sButton1") << false << FormFixture::expectedTimeline({});
        QTest::newRow("Default") << QStringLiteral("sButton2") << true << FormFixture::expectedTimeline({"set 0013"});
        QTest::newRow("Default, no joystick")
            << QStringLiteral("sButton2") << false << FormFixture::expectedTimeline({});
    }

    void sequences()
    {
        QFETCH(QString, operation);
        QFETCH(bool, connected);
        QFETCH(QStringList, timeline);

        FormFixture f;
        // A finished read is needed and not just a connection, because Write refuses to send until
        // the grid holds the joystick's settings.
        if (connected)
            f.readJoystick();
        // The buttons stay enabled without a joystick too. click() on a disabled button does
        // nothing, so the rows that expect no frames would otherwise pass without reaching the
        // handler.
        for (const char *button : {"btnStart", "sButton1", "sButton2"})
            QVERIFY(f.find<QPushButton>(button)->isEnabled());

        trigger(f, operation);
        QCOMPARE(f.timeline, timeline);
        QVERIFY(!f.form.Timer3->isActive());

        // Every short command goes out exactly as built, ciphered, in full report length.
        for (const MemoryHidBackend::Transfer &t : f.sent()) {
            // The code is stored low byte first: bytes 0x1c, 0x00 give 0x001c. Parameter frames
            // are skipped here because they are not short commands; tst_readwrite.cpp compares
            // them in full.
            const std::uint16_t code = static_cast<std::uint16_t>(t.data[3] | t.data[4] << 8);
            if (code == CmdWriteParam || code == CmdReadParam)
                continue;
            FrameBuffer expected{};
            buildShortCommand(expected, code, kGroup);
            // The size is checked first because std::equal reads as many bytes from expected as
            // the sent frame has.
            QCOMPARE(t.data.size(), 129u);
            QVERIFY(std::equal(t.data.begin(), t.data.end(), expected.begin()));
        }
    }

    void sentFramesCarryTheTimeOfTheirPauses()
    {
        FormFixture f;
        f.connectJoystick();
        const std::int64_t start = f.nowMs;
        f.find<QPushButton>("btnStart")->click();
        const auto sent = f.sent();
        QCOMPARE(sent.size(), 3u);
        // Times add up from the click: 5, then 5 + 10 = 15, then 15 + 10 = 25. The 2000 ms pause
        // follows the last frame, so it shows only in the final clock value of 2025.
        QCOMPARE(sent[0].timeMs - start, 5);
        QCOMPARE(sent[1].timeMs - start, 15);
        QCOMPARE(sent[2].timeMs - start, 25);
        QCOMPARE(f.nowMs - start, 2025);
    }

    // The joystick restarts as soon as it has the last bootloader command and
    // may take that transfer down with it: leaving the bus is then its answer,
    // known once the system has had its say. A command lost before the last
    // one, or a joystick that stays, is a failure to report.
    void bootloaderLossCountsOnlyAtTheLastCommandIfTheJoystickLeaves_data()
    {
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<bool>("reported");
        for (const auto &[name, code] :
             {std::pair{"prepare", CmdPrepare}, {"CmdBoot1", CmdBoot1}, {"CmdBoot2", CmdBoot2}}) {
            // Of the six rows just one expects no report: CmdBoot2 lost while the joystick leaves.
            QTest::addRow("%s lost, joystick leaves", name) << int(code) << true << (code != CmdBoot2);
            QTest::addRow("%s lost, joystick stays", name) << int(code) << false << true;
        }
    }

    void bootloaderLossCountsOnlyAtTheLastCommandIfTheJoystickLeaves()
    {
        QFETCH(int, lost);
        QFETCH(bool, leaves);
        QFETCH(bool, reported);

        FormFixture f;
        const int id = f.connectJoystick();
        f.backend->setHandlers(
            id,
            [&](const std::uint8_t *data, std::size_t) {
                // Commands before the chosen one succeed, so the sequence gets as far as that
                // command. The unplugging comes before the failure is returned, so the device is
                // already off the bus when the form learns of the loss.
                if ((data[3] | data[4] << 8) != lost)
                    return HidResult::ok();
                if (leaves)
                    f.backend->unplug(id);
                return HidResult::failure(HidStatus::TransferFailed, "set feature report 0x59: Input/output error");
            },
            nullptr);
        f.find<QPushButton>("btnStart")->click();
        const QString failure = QStringLiteral("The joystick did not take the command");
        // Only the last command's loss waits for the system's word.
        QCOMPARE(f.status(), lost == CmdBoot2 ? QStringLiteral("Test Joystick") : failure);
        const QString status = reported ? failure : QStringLiteral("Test Joystick");
        TRY_COMPARE(f.status(), status);
        // In the row without a report the status already has its final value, so the check above
        // passes at once. Only this further wait can catch a failure message that arrives late; in
        // the other rows it shows that the message stays.
        QTest::qWait(1200);
        QCOMPARE(f.status(), status);
        QCOMPARE(f.form.Joystick.Device == nullptr, leaves);
    }

    void unplugWithinTheFirstHundredMillisecondsSendsNothing()
    {
        FormFixture f;
        const int id = f.backend->plug({});
        FormFixture::settle();
        QVERIFY(f.form.Joystick.Device);
        f.backend->unplug(id);
        FormFixture::settle();
        QVERIFY(!f.form.Joystick.Device);
        QVERIFY(f.form.Timer3->isActive()); // unplugging does not disarm it
        f.fireTimer3();
        QCOMPARE(f.timeline, QStringList{QStringLiteral("pause 5")});
        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(f.calibrationText(), QStringLiteral("  "));
        QCOMPARE(f.edit(0, 2), 8.0);
    }

    // The one test that waits for real: the read-on-connect keeps its pauses.
    void realTimeReadOnConnect()
    {
        auto *backend = new MemoryHidBackend;
        QElapsedTimer clock;
        clock.start();
        // Transfers are stamped from this clock, which the backend reads by reference. The form,
        // which owns the backend, is declared after the clock and so is destroyed first.
        backend->setClock([&clock] { return clock.elapsed(); });
        TMainForm form{std::unique_ptr<HidBackend>(backend)};
        // Only a precise timer never fires before its interval: what the
        // lower bounds below rest on.
        QCOMPARE(form.Timer3->timerType(), Qt::PreciseTimer);
        // Taken before plugging, so that the measured span cannot come out too short.
        const std::int64_t plugged = clock.elapsed();
        backend->plug({});
        TRY_COMPARE(backend->transfers().size(), 3u);

        const auto &t = backend->transfers();
        QCOMPARE(t[0].data[3], 0x10);
        QCOMPARE(t[1].data[3], 0x12);
        QCOMPARE(t[2].direction, MemoryHidBackend::Direction::Get);
        // 105 is the 100 ms until Timer3 fires plus the 5 ms pause before the first frame. Only
        // lower bounds are checked, since a busy machine may be late but must not be early.
        QVERIFY(t[0].timeMs - plugged >= 105);
        QVERIFY(t[2].timeMs - t[1].timeMs >= 10);
    }
};

QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
