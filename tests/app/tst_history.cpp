// The history the window keeps of what its Write and Default replaced: in
// the folders qorvanectl uses, under the same stick name, and without a
// frame of its own.
#include "FormFixture.h"
#include "HistoryKeeper.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono;

// A window whose history lives in a folder of the test's own.
struct HistoryFixture : FormFixture {
    QTemporaryDir stateHome;
    std::map<std::string, std::string> variables{{"XDG_STATE_HOME", stateHome.path().toStdString()}};

    HistoryFixture() { form.setHistoryEnvironment(host()); }

    HostEnvironment host()
    {
        return {[this](const char *name) -> std::optional<std::string> {
                    const auto found = variables.find(name);
                    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
                },
                [] { return sys_days{2027y / January / 15} + hours{8}; }};
    }

    // Connected and read, as the window does 100 ms after the joystick came.
    void connectAndRead()
    {
        reply = sampleReply(0x01);
        connectJoystick();
        form.Timer3Timer();
        timeline.clear();
    }

    static ParamTable replyTable()
    {
        const std::vector<std::uint8_t> bytes = sampleReply(0x01);
        ParamTable table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = bytes[kTableOffset + i];
        return table;
    }

    HidDeviceInfo joystick() const { return backend->devices().front(); }

    // What another Qorvane program keeps before it writes `written`.
    void keepForAnotherProgram(const ParamTable &held, const ParamTable &written)
    {
        HistoryEntry entry;
        entry.command = "qorvanectl set x.dz-low=9.9";
        entry.calibrated = true;
        entry.before = StickBlock{held};
        entry.written = StickBlock{written};
        FileProblem problem;
        QVERIFY(HistoryKeeper(host(), false).keep(joystick(), entry, &problem) != 0);
    }

    // Newest first; every file reads.
    std::vector<HistoryEntry> entries()
    {
        FileProblem problem;
        std::vector<HistoryEntry> read;
        const std::optional<HistoryStore> store = HistoryKeeper(host(), false).storeOf(joystick(), &problem);
        if (!store)
            return read;
        for (const StoredEntry &stored : store->entries(&problem)) {
            if (stored.entry)
                read.push_back(*stored.entry);
        }
        return read;
    }

    ParamTable written(std::size_t transfer = 0) const
    {
        const std::vector<MemoryHidBackend::Transfer> sets = sent();
        const auto &frame = sets.at(sets.size() - 1 - transfer).data;
        ParamTable table{};
        std::copy_n(frame.begin() + kTableOffset, table.size(), table.begin());
        return table;
    }
};

const QStringList kWriteFrame{QStringLiteral("set 0011")};
const QStringList kDefaultFrame{QStringLiteral("set 0013")};

} // namespace

Q_DECLARE_METATYPE(std::string)

class TestWindowHistory : public QObject {
    Q_OBJECT
private slots:
    // Write, Default and Write again: each entry holds the block its
    // button replaced, known from the read and the window's own writes, and
    // the block it sent. Not one frame is added for it.
    void writeAndDefaultKeepWhatTheyReplaced()
    {
        HistoryFixture f;
        f.connectAndRead();
        const ParamTable read = HistoryFixture::replyTable();

        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        QCOMPARE(f.timeline, kWriteFrame);
        const ParamTable firstWrite = f.written();
        QCOMPARE(int(firstWrite[0]), 42);
        std::vector<HistoryEntry> entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].command, std::string("Qorvane window: Write"));
        QCOMPARE(entries[0].stick, std::string("11c0:5606 Test Joystick"));
        QCOMPARE(entries[0].time, std::string("2027-01-15T08:00:00Z"));
        QVERIFY(entries[0].calibrated);
        QCOMPARE(entries[0].before, StickBlock{read});
        QCOMPARE(entries[0].written, StickBlock{firstWrite});

        f.timeline.clear();
        f.button("sButton2")->click();
        QCOMPARE(f.timeline, kDefaultFrame);
        entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0].command, std::string("Qorvane window: Default"));
        QCOMPARE(entries[0].before, StickBlock{firstWrite});
        QCOMPARE(entries[0].written, StickBlock::defaults());

        // No read after Default: what it restored is the joystick's own.
        f.timeline.clear();
        f.editor(1, 2)->setValue(11);
        f.button("sButton1")->click();
        QCOMPARE(f.timeline, kWriteFrame);
        entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries[0].before, StickBlock::defaults());
        QCOMPARE(entries[0].written, StickBlock{f.written()});
        QCOMPARE(f.status(), QStringLiteral("Test Joystick"));
    }

    // qorvanectl wrote after the window's read: its entry says what the
    // joystick holds. One made before the read is out of date.
    void aNewerEntryOfAnotherProgramKnowsBetter()
    {
        HistoryFixture f;
        f.reply = HistoryFixture::sampleReply(0x01);
        f.connectJoystick();
        ParamTable stale{};
        stale.fill(9);
        f.keepForAnotherProgram(stale, stale);
        f.form.Timer3Timer();

        ParamTable bySet = HistoryFixture::replyTable();
        bySet[0] = 99;
        f.keepForAnotherProgram(HistoryFixture::replyTable(), bySet);
        f.button("sButton1")->click();
        QCOMPARE(f.entries().front().before, StickBlock{bySet});

        // The window's own Write is newer than that entry.
        const ParamTable windowWrite = f.written();
        f.button("sButton2")->click();
        QCOMPARE(f.entries().front().before, StickBlock{windowWrite});
    }

    // The button does its job whatever becomes of the history; the status
    // line says that none was kept and why, its tooltip where.
    void withoutAHistory_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("status");

        const QString notKept = QStringLiteral("No history was kept: ");
        QTest::newRow("Default before the read") << "unread"
                                                 << "sButton2" << notKept + "the joystick was not read yet";
        // Tests may run as root, whom permissions do not stop: the way is
        // blocked by a file where a folder should be.
        QTest::newRow("state folder is a file") << "file"
                                                << "sButton1" << notKept + "Not a directory";
        QTest::newRow("state folder is read-only") << "read-only"
                                                   << "sButton2" << notKept + "Permission denied";
        QTest::newRow("nowhere to keep it") << "nowhere"
                                            << "sButton1"
                                            << "No history was kept (see why in the tooltip)";
    }

    void withoutAHistory()
    {
        QFETCH(QString, setup);
        QFETCH(QString, button);
        QFETCH(QString, status);

        HistoryFixture f;
        QString blocked = f.stateHome.filePath(QStringLiteral("state"));
        if (setup == QLatin1String("file")) {
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
            f.variables["XDG_STATE_HOME"] = blocked.toStdString();
        } else if (setup == QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(blocked));
            QVERIFY(QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            if (::access(qPrintable(blocked), W_OK) == 0)
                QSKIP("this user writes to read-only folders (root)");
            f.variables["XDG_STATE_HOME"] = blocked.toStdString();
        } else if (setup == QLatin1String("nowhere")) {
            f.variables.clear();
        }
        f.form.setHistoryEnvironment(f.host());
        if (setup == QLatin1String("unread")) {
            f.connectJoystick();
            f.timeline.clear();
        } else {
            f.connectAndRead();
        }

        f.button(qPrintable(button))->click();
        QCOMPARE(f.timeline, button == QLatin1String("sButton1") ? kWriteFrame : kDefaultFrame);
        QCOMPARE(f.status(), status);
        // Whole on the status line, which is centred and cuts what is wider.
        const QLabel *line = f.find<QLabel>("sLabelFX3");
        QVERIFY2(line->fontMetrics().horizontalAdvance(status) <= line->width(), qPrintable(status));
        if (setup == QLatin1String("file") || setup == QLatin1String("read-only"))
            QVERIFY2(f.statusDetail().contains(blocked), qPrintable(f.statusDetail()));
        if (setup == QLatin1String("nowhere"))
            QCOMPARE(f.statusDetail(), QStringLiteral("neither XDG_STATE_HOME nor HOME is set"));
        QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // QORVANE_NO_HISTORY=1: not a file, and nothing said of it.
    void turnedOff()
    {
        HistoryFixture f;
        f.variables["QORVANE_NO_HISTORY"] = "1";
        f.form.setHistoryEnvironment(f.host());
        f.connectAndRead();
        f.button("sButton1")->click();
        f.button("sButton2")->click();
        QCOMPARE(f.timeline, kWriteFrame + kDefaultFrame);
        QCOMPARE(f.status(), QStringLiteral("Test Joystick"));
        QVERIFY(QDir(f.stateHome.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
};

QTEST_MAIN(TestWindowHistory)
#include "tst_history.moc"
