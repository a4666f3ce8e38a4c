#include "DeviceOperations.h"
#include "HidDevice.h"
#include "MemoryHidBackend.h"
#include "StickTurn.h"

#include <QTest>

#include <functional>
#include <numeric>
#include <vector>

// Every sequence of transfers runs in a turn on the joystick, from its
// first transfer to its last, and one that cannot have it in time sends
// nothing.
class TestStickTurn : public QObject {
    Q_OBJECT

    // One program's view of a joystick on the shared in-memory backend.
    struct Program {
        HidDevice device;
        JoystickConnection joystick{&device, 129};
        FrameBuffer frame{};
        std::vector<int> pauses;
        std::function<void(int)> onPause;
        // Called as a wait for the turn falls asleep, with how long it may sleep.
        std::function<void(std::chrono::milliseconds)> onSleep;
        std::chrono::milliseconds slept{};
        // Only the pauses and the waits move the clock that bounds the
        // wait. A wait sleeps its whole time, unless the turn came to it
        // meanwhile: the in-memory bus grants it at once.
        SteadyTime now{};
        DeviceOperations operations{frame, joystick,
                                    [this](int ms) {
                                        pauses.push_back(ms);
                                        now += std::chrono::milliseconds{ms};
                                        if (onPause)
                                            onPause(ms);
                                    },
                                    StickTurn::Wait{[this](StickTurn::Grant &grant, std::chrono::milliseconds timeout) {
                                                        if (onSleep)
                                                            onSleep(timeout);
                                                        if (grant.result())
                                                            return true;
                                                        slept += timeout;
                                                        now += timeout;
                                                        return false;
                                                    },
                                                    [this] { return now; }}};

        Program(MemoryHidBackend &backend, const HidDeviceInfo &info)
            : device(backend, info)
        {
        }
        int waitedMs() const { return std::accumulate(pauses.begin(), pauses.end(), 0); }
    };

    using Operation = std::function<OperationResult(DeviceOperations &)>;
    static Operation operation(const QString &name)
    {
        if (name == QLatin1String("read"))
            return [](DeviceOperations &o) -> OperationResult { return o.readParamBlock(); };
        if (name == QLatin1String("write"))
            return [](DeviceOperations &o) { return o.writeParamBlock(ParamTable{}); };
        if (name == QLatin1String("defaults"))
            return [](DeviceOperations &o) { return o.shortCommand(CmdDefaults); };
        if (name == QLatin1String("prepare")) {
            return [](DeviceOperations &o) { return o.prepare(); };
        }
        return [](DeviceOperations &o) { return o.bootloader(); };
    }

    static void operations_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ownPausesMs");
        QTest::newRow("prepare") << QStringLiteral("prepare") << kPrepareDelayMs;
        QTest::newRow("read") << QStringLiteral("read") << kReplyDelayMs;
        QTest::newRow("write") << QStringLiteral("write") << 0;
        QTest::newRow("defaults") << QStringLiteral("defaults") << 0;
        QTest::newRow("bootloader") << QStringLiteral("bootloader")
                                    << kPrepareDelayMs + 2 * kBootCommandGapMs + kBootSettleMs;
    }

private slots:
    void everyTransferIsMadeInTheTurn_data() { operations_data(); }
    void everyTransferIsMadeInTheTurn()
    {
        QFETCH(QString, name);
        QFETCH(int, ownPausesMs);

        MemoryHidBackend backend;
        const int id = backend.plug({});
        int unlocked = 0;
        backend.setHandlers(
            id,
            [&](const std::uint8_t *, std::size_t) {
                unlocked += backend.isLocked(id) ? 0 : 1;
                return HidResult::ok();
            },
            [&](std::uint8_t *data, std::size_t size) {
                unlocked += backend.isLocked(id) ? 0 : 1;
                std::fill(data, data + size, std::uint8_t{0});
                return HidResult::ok();
            });
        QStringList timeline;
        backend.setLockObserver([&timeline](const char *event) { timeline << QString::fromLatin1(event); });
        {
            Program program(backend, backend.devices().front());
            bool lockedDuringEveryPause = true;
            program.onPause = [&](int) { lockedDuringEveryPause = lockedDuringEveryPause && backend.isLocked(id); };

            QVERIFY(operation(name)(program.operations));
            QVERIFY(!backend.transfers().empty());
            QCOMPARE(unlocked, 0);
            QVERIFY(lockedDuringEveryPause); // the settle and the gaps belong to the sequence
            QCOMPARE(program.waitedMs(), ownPausesMs);
            QVERIFY(backend.isLocked(id)); // the turn lasts as long as its operations
        }
        QVERIFY(!backend.isLocked(id));
        // Taken once, however many transfers and inner steps the sequence has.
        QCOMPARE(timeline, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
        backend.setLockObserver({});
    }

    void busyPastTheBoundSendsNothing_data() { operations_data(); }
    void busyPastTheBoundSendsNothing()
    {
        QFETCH(QString, name);

        MemoryHidBackend backend;
        const int id = backend.plug({});
        backend.setLockedElsewhere(id, true);
        Program program(backend, backend.devices().front());

        const OperationResult exchange = operation(name)(program.operations);
        QCOMPARE(exchange.status, OperationResult::Status::Failed);
        QCOMPARE(exchange.failure.status, HidStatus::Busy);
        QVERIFY(backend.transfers().empty());
        // The whole bound asleep, and nothing of the operation's own pauses.
        QCOMPARE(program.slept, kStickTurnWait);
        QVERIFY(program.pauses.empty());
        QVERIFY(kStickTurnWaitMs > kPrepareDelayMs + 2 * kBootCommandGapMs + kBootSettleMs);
        // Given up: the wait is out of the line, and takes nothing later.
        QCOMPARE(backend.lockWaiters(id), 0);
        backend.setLockedElsewhere(id, false);
        QVERIFY(!backend.isLocked(id));
    }

    // The bound is time, not a count of sleeps: a wait woken early (a
    // signal, a timer's coarse tick) sleeps again for what is left, and
    // ends once the clock says the bound has passed.
    void theBoundIsMeasuredByTheClock()
    {
        MemoryHidBackend backend;
        const int id = backend.plug({});
        backend.setLockedElsewhere(id, true);
        HidDevice device(backend, backend.devices().front());
        const SteadyTime start = SteadyTime{} + std::chrono::hours{1};
        SteadyTime now = start;
        std::vector<std::chrono::milliseconds> asked;
        const StickTurn::Wait wait{[&](StickTurn::Grant &, std::chrono::milliseconds timeout) {
                                       asked.push_back(timeout);
                                       now += std::min<std::chrono::microseconds>(timeout,
                                                                                  std::chrono::microseconds{15600});
                                       return false;
                                   },
                                   [&] { return now; }};

        const StickTurn turn(&device, wait);
        QCOMPARE(turn.result().status, HidStatus::Busy);
        QCOMPARE(turn.result().detail, StickTurn::stayedLocked(device.info().path).detail);
        QVERIFY(turn.result().detail.find(std::to_string(kStickTurnWaitMs) + " ms") != std::string::npos);
        QCOMPARE(now, start + kStickTurnWait);
        QVERIFY(asked.size() > 1);
        QCOMPARE(asked.front(), kStickTurnWait);
        for (std::size_t i = 1; i < asked.size(); ++i)
            QVERIFY(asked[i] < asked[i - 1]); // only what is left
    }

    // Two programs on one joystick: the second sleeps until the first has
    // finished its sequence, is woken by it, and then runs its own whole.
    void aWaitingProgramGoesOnceTheOtherLetsGo()
    {
        MemoryHidBackend backend;
        const int id = backend.plug({});
        const HidDeviceInfo info = backend.devices().front();
        Program first(backend, info);
        Program second(backend, info);
        auto held = std::make_unique<StickTurn>(&first.device);
        QVERIFY(*held);
        second.onSleep = [&](std::chrono::milliseconds) {
            second.now += std::chrono::milliseconds{1000};
            held.reset();
        };

        QVERIFY(second.operations.writeParamBlock(ParamTable{}));
        QCOMPARE(second.slept, std::chrono::milliseconds{0}); // woken, not timed out
        QCOMPARE(backend.transfers().size(), 1u);
        QVERIFY(backend.isLocked(id)); // the second's turn now
    }

    // The read on connection has one turn for the prepare command and the
    // read: asked for first, it is the turn of both, and goes with their
    // operations. A turn not had is asked for again.
    void severalOperationsShareOneTurn()
    {
        MemoryHidBackend backend;
        const int id = backend.plug({});
        QStringList timeline;
        backend.setLockObserver([&timeline](const char *event) { timeline << QString::fromLatin1(event); });
        {
            Program program(backend, backend.devices().front());
            backend.setLockedElsewhere(id, true);
            QCOMPARE(program.operations.takeTurn().status, HidStatus::Busy);
            backend.setLockedElsewhere(id, false);
            timeline.clear();
            QVERIFY(program.operations.takeTurn());
            QVERIFY(program.operations.prepare());
            QVERIFY(program.operations.readParamBlock());
            QVERIFY(backend.isLocked(id));
            QCOMPARE(program.pauses, (std::vector<int>{kPrepareDelayMs, kReplyDelayMs}));
        }
        QVERIFY(!backend.isLocked(id));
        QCOMPARE(timeline, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
        backend.setLockObserver({});
    }

    // A lock goes with its connection: a closed (or unplugged) device holds
    // nothing, whatever its holders still think.
    void closingTheDeviceReleasesItsLock()
    {
        MemoryHidBackend backend;
        const int id = backend.plug({});
        HidDevice device(backend, backend.devices().front());
        {
            const StickTurn turn(&device);
            QVERIFY(turn);
            device.markUnplugged();
            QVERIFY(!backend.isLocked(id));
        }
        QVERIFY(!backend.isLocked(id));
    }

    // No joystick: nothing to hold and nothing to wait for.
    void noDeviceHoldsNothing()
    {
        int slept = 0;
        const StickTurn turn(
            nullptr, StickTurn::Wait{[&](StickTurn::Grant &, std::chrono::milliseconds) { return ++slept, false; }});
        QVERIFY(turn);
        QCOMPARE(slept, 0);
    }

    // Opening fails for another reason: said at once, without a wait.
    void openFailureIsNotWaitedFor()
    {
        MemoryHidBackend backend;
        const int id = backend.plug({});
        backend.setOpenStatus(id, HidStatus::PermissionDenied);
        HidDevice device(backend, backend.devices().front());
        int slept = 0;
        const StickTurn turn(
            &device, StickTurn::Wait{[&](StickTurn::Grant &, std::chrono::milliseconds) { return ++slept, false; }});
        QCOMPARE(turn.result().status, HidStatus::PermissionDenied);
        QCOMPARE(slept, 0);
    }
};

QTEST_GUILESS_MAIN(TestStickTurn)
#include "tst_stickturn.moc"
