#include "FairLockQueue.h"

#include <QTemporaryFile>
#include <QTest>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Programs waiting for a joystick ask for it in the order they came. A
// regular file stands in for the node: record locks of the open file work
// the same on both, and each open() is one program.
class TestFairLockQueue : public QObject {
    Q_OBJECT

    struct Program {
        explicit Program(const QString &path, int flags = O_RDWR)
            : fd(::open(qPrintable(path), flags | O_CLOEXEC))
            , queue(fd)
        {
        }
        ~Program() { dies(); }
        Program(const Program &) = delete;
        Program &operator=(const Program &) = delete;
        void dies()
        {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
        int fd;
        FairLockQueue queue;
    };

    QTemporaryFile m_node;

    std::unique_ptr<Program> program(int flags = O_RDWR)
    {
        auto made = std::make_unique<Program>(m_node.fileName(), flags);
        if (made->fd < 0)
            qFatal("cannot open %s", qPrintable(m_node.fileName()));
        return made;
    }

private slots:
    void initTestCase() { QVERIFY(m_node.open()); }

    // One program at the joystick, one waiting, round after round: each
    // newcomer takes the place behind the last, round the ring and on, and
    // nobody asks at once while anyone holds a place.
    void takesThePlaceBehindTheLast()
    {
        std::unique_ptr<Program> atTheJoystick = program();
        QVERIFY(atTheJoystick->queue.mayAskNow());
        QCOMPARE(atTheJoystick->queue.place(), 1);
        for (int round = 1; round <= 3 * FairLockQueue::kPlaces; ++round) {
            std::unique_ptr<Program> newcomer = program();
            QVERIFY(!newcomer->queue.mayAskNow());
            newcomer->queue.join();
            QCOMPARE(newcomer->queue.place(), round % FairLockQueue::kPlaces + 1);
            atTheJoystick->queue.leave();
            newcomer->queue.waitUntilFirst(); // the one ahead has gone: at once
            QVERIFY(newcomer->queue.mayAskNow());
            atTheJoystick = std::move(newcomer);
        }
        atTheJoystick->queue.leave();
        std::unique_ptr<Program> alone = program();
        QVERIFY(alone->queue.mayAskNow());
    }

    // Waiters sleep until the one ahead has left, and go on one by one.
    void eachWaitsForTheOneAhead()
    {
        std::unique_ptr<Program> holder = program();
        QVERIFY(holder->queue.mayAskNow());
        std::vector<std::unique_ptr<Program>> waiting;
        for (int i = 0; i < 4; ++i) {
            waiting.push_back(program());
            waiting.back()->queue.join();
        }

        std::mutex logged;
        std::string log;
        const auto note = [&](char event) {
            const std::lock_guard<std::mutex> guard(logged);
            log += event;
        };
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            threads.emplace_back([&, i] {
                waiting[i]->queue.waitUntilFirst();
                note(static_cast<char>('a' + i));
                waiting[i]->queue.leave();
            });
        }
        note('-');
        holder->queue.leave();
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(log, std::string("-abcd"));
    }

    // The ring keeps an empty place before the one at the joystick, so
    // that nobody can take the place a waiter watches; a program that finds
    // no room waits without a place, for the joystick's own lock.
    void aFullRingLeavesNewcomersOutside()
    {
        std::vector<std::unique_ptr<Program>> queued;
        for (int i = 0; i < FairLockQueue::kPlaces - 1; ++i) {
            queued.push_back(program());
            queued.back()->queue.join();
            QCOMPARE(queued.back()->queue.place(), i + 1);
        }
        std::unique_ptr<Program> outside = program();
        outside->queue.join();
        QCOMPARE(outside->queue.place(), 0);
        outside->queue.waitUntilFirst(); // nothing to wait for in the queue
        QVERIFY(!outside->queue.mayAskNow());
    }

    // Places go with the open file: a program that dies lets the one
    // behind it go on, and leaves nothing for the next one.
    void aProgramThatDiesLeavesItsPlace()
    {
        std::unique_ptr<Program> holder = program();
        QVERIFY(holder->queue.mayAskNow());
        std::unique_ptr<Program> behind = program();
        behind->queue.join();
        std::thread waiter([&] { behind->queue.waitUntilFirst(); });
        holder->dies();
        waiter.join();
        QVERIFY(behind->queue.mayAskNow());
        behind->dies();
        QVERIFY(program()->queue.mayAskNow());
    }

    // Someone at the door is about to join: a program trying once goes
    // behind. Where record locks cannot be taken at all the queue steps
    // aside and the flock alone decides.
    void theDoorAndAFileWithoutRecordLocks()
    {
        std::unique_ptr<Program> atTheDoor = program();
        struct flock door = {};
        door.l_type = F_WRLCK;
        door.l_whence = SEEK_SET;
        door.l_start = 0;
        door.l_len = 1;
        QCOMPARE(::fcntl(atTheDoor->fd, F_OFD_SETLK, &door), 0);
        QVERIFY(!program()->queue.mayAskNow());
        door.l_type = F_UNLCK;
        QCOMPARE(::fcntl(atTheDoor->fd, F_OFD_SETLK, &door), 0);

        std::unique_ptr<Program> holder = program();
        QVERIFY(holder->queue.mayAskNow());
        std::unique_ptr<Program> readOnly = program(O_RDONLY); // no write locks on it
        QVERIFY(readOnly->queue.mayAskNow());
        readOnly->queue.join();
        QCOMPARE(readOnly->queue.place(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFairLockQueue)
#include "tst_fairlockqueue.moc"
