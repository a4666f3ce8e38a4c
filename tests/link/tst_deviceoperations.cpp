#include "DeviceOperations.h"
#include "HidDevice.h"
#include "MemoryHidBackend.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// The first joystick on the bus, open at the length the window sends at.
struct OpenJoystick {
    // A device must be plugged into the backend before this runs, because front() of an empty list
    // is undefined. The backend is held by the device and has to outlive it.
    explicit OpenJoystick(MemoryHidBackend &backend)
        : device(backend, backend.devices().front())
    {
    }

    // Must stay declared before the connection, which is initialized with its address. Copying
    // this struct would leave the copy's connection pointing at the original's device.
    HidDevice device;
    JoystickConnection joystick{&device, 129};
};

// The read of the parameter block over a device whose reply may come back
// shorter than its report: only a reply that covers the whole block counts.
// The bootloader sequence with a command lost on the way: only the loss of
// the last one, with the joystick gone afterwards, counts as done.
class TestDeviceOperations : public QObject {
    Q_OBJECT
private slots:
    void bootloaderLossCountsOnlyAtTheLastCommandAndOnlyIfTheJoystickLeft_data()
    {
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("stillConnected");
        QTest::addColumn<bool>("done");
        for (const auto &[name, code] :
             {std::pair{"prepare", CmdPrepare}, {"CmdBoot1", CmdBoot1}, {"CmdBoot2", CmdBoot2}}) {
            // Three commands with two rows each give six rows, and just one expects success:
            // CmdBoot2 lost with the joystick gone. A lost earlier command stays a failure even
            // when the joystick has left.
            const bool last = code == CmdBoot2;
            QTest::addRow("%s lost, joystick gone", name) << int(code) << false << last;
            QTest::addRow("%s lost, joystick stays", name) << int(code) << true << false;
        }
    }

    void bootloaderLossCountsOnlyAtTheLastCommandAndOnlyIfTheJoystickLeft()
    {
        QFETCH(int, lost);
        QFETCH(bool, stillConnected);
        QFETCH(bool, done);

        MemoryHidBackend backend;
        const int id = backend.plug({});
        std::vector<std::uint16_t> sent;
        backend.setHandlers(
            id,
            [&](const std::uint8_t *data, std::size_t size) {
                // The command code sits in bytes 3 and 4 of the report, low byte first: 0x34
                // followed by 0x12 reads as 0x1234.
                const auto code = static_cast<std::uint16_t>(data[3] | data[4] << 8);
                // Recorded before the failure is chosen, so the lost command appears in the list
                // too.
                sent.push_back(code);
                if (code == lost)
                    return HidResult::failure(HidStatus::TransferFailed, "set feature report 0x59: Input/output error");
                return HidResult::ok(size);
            },
            nullptr);
        OpenJoystick opened(backend);
        FrameBuffer frame{};
        std::vector<int> pauses;
        // The callback stores each delay instead of waiting, which makes the timing checkable and
        // keeps the test fast.
        DeviceOperations operations(frame, opened.joystick, [&pauses](int ms) { pauses.push_back(ms); });

        const OperationResult sequence = operations.bootloader();
        // The whole sequence goes out whatever is lost on the way.
        QCOMPARE(sent, (std::vector<std::uint16_t>{CmdPrepare, CmdBoot1, CmdBoot2}));
        // Three commands give four pauses: one after prepare, one after each boot command, and a
        // final settling time. A lost command neither skips nor shortens any of them.
        QCOMPARE(pauses, (std::vector<int>{kPrepareDelayMs, kBootCommandGapMs, kBootCommandGapMs, kBootSettleMs}));
        QCOMPARE(sequence.status, OperationResult::Status::Failed);
        // The result names the command that was lost, not the last one sent. The decision after
        // the sequence depends on this.
        QCOMPARE(int(sequence.command), lost);
        // Whether it is worth waiting for the joystick to leave is decided from the result alone,
        // before anything is known about its presence.
        QCOMPARE(bootloaderLossAwaitsDeparture(sequence), lost == CmdBoot2);

        const OperationResult outcome = settleBootloaderSequence(sequence, stillConnected);
        QCOMPARE(bool(outcome), done);
        // A loss that still counts as a failure has to keep its command and error text through the
        // settling step, so the caller can report the original cause.
        if (!done) {
            QCOMPARE(int(outcome.command), lost);
            QCOMPARE(outcome.failure.detail, sequence.failure.detail);
        }
    }

    void bootloaderSequenceThatWentThroughIsDoneWhateverFollows()
    {
        OperationResult sequence;
        // Everything but the command stays at its default, which stands for a sequence without a
        // loss. CmdBoot2 is chosen because it is the command whose loss would be treated
        // specially.
        sequence.command = CmdBoot2;
        QVERIFY(!bootloaderLossAwaitsDeparture(sequence));
        QVERIFY(settleBootloaderSequence(sequence, true));
        QVERIFY(settleBootloaderSequence(sequence, false));
    }

    void replyMustCoverTheBlock_data()
    {
        QTest::addColumn<int>("replyLength");
        QTest::addColumn<bool>("decoded");
        // The 29 and 30 rows pin the boundary: one byte short of the block fails, the exact block
        // passes. Longer replies pass as well, whether or not they fill the 129-byte report.
        QTest::newRow("header only") << 5 << false;
        QTest::newRow("table cut short") << 29 << false;
        QTest::newRow("exactly the block") << 30 << true;
        QTest::newRow("shorter than the report, longer than the block") << 100 << true;
        QTest::newRow("the whole report") << 129 << true;
    }

    void replyMustCoverTheBlock()
    {
        QFETCH(int, replyLength);
        QFETCH(bool, decoded);

        MemoryHidBackend backend;
        const int id = backend.plug({});
        backend.setHandlers(id, nullptr, [replyLength](std::uint8_t *data, std::size_t size) {
            // The smaller of the two lengths keeps the fill inside the caller's buffer when the
            // requested size is below the row's reply length.
            const auto length = std::min<std::size_t>(size, std::size_t(replyLength));
            // Filling starts at byte 1, so the report ID in byte 0 is left as the request had it.
            std::fill(data + 1, data + length, std::uint8_t{0x0B}); // flags and table: 1.1, calibrated
            return HidResult::ok(length);
        });
        OpenJoystick opened(backend);
        FrameBuffer frame{};
        // The bytes after the frame get a marker value, so that a write beyond the frame or the
        // reply shows up at the end of the test.
        std::fill(frame.begin() + kFrameSize, frame.end(), std::uint8_t{0xEE});
        std::vector<int> pauses;
        DeviceOperations operations(frame, opened.joystick, [&pauses](int ms) { pauses.push_back(ms); });

        const BlockReadResult read = operations.readParamBlock();
        QCOMPARE(bool(read), decoded);
        QCOMPARE(read.command, CmdReadParam);
        // There is a single pause, between request and reply, and it happens for short replies
        // too.
        QCOMPARE(pauses, std::vector<int>{kReplyDelayMs});
        if (decoded) {
            QVERIFY(read.calibrated);
            QVERIFY(std::all_of(read.table.begin(), read.table.end(), [](std::uint8_t b) { return b == 0x0B; }));
        } else {
            QCOMPARE(read.status, OperationResult::Status::Failed);
            QCOMPARE(read.failure.status, HidStatus::TransferFailed);
            // The error text carries the length that did arrive, for example "29 bytes" for the
            // reply that misses the block by one.
            QVERIFY(read.failure.detail.find(std::to_string(replyLength) + " bytes") != std::string::npos);
        }
        // Past the reply the frame keeps the request, and the rest of the
        // buffer what it held before.
        FrameBuffer request{};
        buildReadRequest(request);
        // The larger length marks where untouched bytes begin. For a 5-byte reply the loop
        // compares from byte 5 to the end of the frame with a freshly built request; for a reply
        // at least as long as the frame it compares nothing, and the marker check starts right
        // after the reply.
        const auto end = static_cast<std::ptrdiff_t>(std::max<std::size_t>(std::size_t(replyLength), kFrameSize));
        for (std::ptrdiff_t i = replyLength; i < end; ++i)
            QCOMPARE(frame[std::size_t(i)], request[std::size_t(i)]);
        QVERIFY(std::all_of(frame.begin() + end, frame.end(), [](std::uint8_t b) { return b == 0xEE; }));
    }

    // A record of a change is begun with the joystick held, right before
    // its frame, and told how the frame went: refused only by a joystick
    // that is still attached after the error. Nothing is begun for a frame
    // that never goes out, and a record that cannot be begun holds the
    // frame back.
    void settingsChangeIsToldHowItsFrameWent_data()
    {
        // The text selects a branch in the set handler of the test. "takes" and "busy" match no
        // branch there and would succeed; "busy" acts through the lock instead.
        QTest::addColumn<QString>("joystick");
        QTest::addColumn<bool>("begins");
        QTest::addColumn<QString>("told"); // "accepted", "refused", "unknown", "" (never begun)
        QTest::addColumn<int>("frames");
        QTest::newRow("takes it") << "takes" << true << "accepted" << 1;
        QTest::newRow("refuses it and stays") << "refuses" << true << "refused" << 1;
        QTest::newRow("leaves with it: Input/output error") << "fails and leaves" << true << "unknown" << 1;
        QTest::newRow("leaves with it: No such device") << "is gone" << true << "unknown" << 1;
        // With the lock held elsewhere neither begin nor end is called, so the told text stays
        // empty and no frame is counted.
        QTest::newRow("busy with another program") << "busy" << true << "" << 0;
        // A begin that returns false gets no matching end, and the set handler is never reached.
        QTest::newRow("record cannot be begun") << "takes" << false << "" << 0;
    }

    void settingsChangeIsToldHowItsFrameWent()
    {
        QFETCH(QString, joystick);
        QFETCH(bool, begins);
        QFETCH(QString, told);
        QFETCH(int, frames);

        struct Record : SettingsChange {
            bool begins = true;
            bool heldAtBegin = false;
            std::function<bool()> isHeld;
            QString told;
            bool begin() override
            {
                heldAtBegin = isHeld();
                return begins;
            }
            void end(FrameOutcome outcome) override
            {
                told = outcome == FrameOutcome::Accepted  ? QStringLiteral("accepted")
                       : outcome == FrameOutcome::Refused ? QStringLiteral("refused")
                                                          : QStringLiteral("unknown");
            }
        };

        MemoryHidBackend backend;
        const int id = backend.plug({});
        int sets = 0;
        backend.setHandlers(
            id,
            [&](const std::uint8_t *, std::size_t size) {
                ++sets;
                if (joystick == QLatin1String("refuses"))
                    return HidResult::failure(HidStatus::TransferFailed, "set feature report 0x59: Broken pipe");
                if (joystick == QLatin1String("fails and leaves")) {
                    backend.unplug(id);
                    return HidResult::failure(HidStatus::TransferFailed, "set feature report 0x59: Input/output error");
                }
                if (joystick == QLatin1String("is gone")) {
                    backend.unplug(id);
                    return HidResult::failure(HidStatus::DeviceGone, "set feature report 0x59: No such device");
                }
                return HidResult::ok(size);
            },
            nullptr);
        backend.setLockedElsewhere(id, joystick == QLatin1String("busy"));
        OpenJoystick opened(backend);
        FrameBuffer frame{};
        const PauseFunction noPause = [](int) {};
        DeviceOperations operations(frame, opened.joystick, noPause, std::nullopt);
        Record record;
        record.begins = begins;
        record.isHeld = [&] { return backend.isLocked(id); };

        for (const bool write : {true, false}) {
            sets = 0;
            record.told.clear();
            record.heldAtBegin = false;
            if (backend.isPlugged(id) != true)
                break; // the joystick left with the first frame
            const OperationResult result = write ? operations.writeParamBlock(ParamTable{}, &record)
                                                 : operations.shortCommand(CmdDefaults, kGroup, &record);
            QCOMPARE(sets, frames);
            QCOMPARE(record.told, told);
            QCOMPARE(bool(result), told == QLatin1String("accepted"));
            if (!begins)
                QCOMPARE(result.status, OperationResult::Status::Withheld);
            if (frames > 0)
                QVERIFY(record.heldAtBegin);
        }
    }
};

QTEST_GUILESS_MAIN(TestDeviceOperations)
#include "tst_deviceoperations.moc"
