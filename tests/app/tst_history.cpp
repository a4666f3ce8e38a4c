// The history the window keeps of what its Write and Default replaced: in
// the folders qorvanectl uses, under the same stick name, and without a
// frame of its own.
#include "Drawer.h"
#include "FormFixture.h"
#include "HistoryKeeper.h"
#include "HistoryModel.h"
#include "HistoryPage.h"
#include "TryMacros.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    int connectAndRead()
    {
        reply = sampleReply(0x01);
        const int id = connectJoystick();
        form.Timer3Timer();
        timeline.clear();
        return id;
    }

    // The joystick's reply to a read holds `table`.
    void replyWith(const ParamTable &table)
    {
        reply = sampleReply(0x01);
        std::copy(table.begin(), table.end(), reply.begin() + kTableOffset);
    }

    static ParamTable replyTable()
    {
        const std::vector<std::uint8_t> bytes = sampleReply(0x01);
        ParamTable table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = bytes[kTableOffset + i];
        return table;
    }

    // The joystick on the bus, or the one that was there last: its history
    // stays when it leaves.
    HidDeviceInfo joystick()
    {
        const std::vector<HidDeviceInfo> present = backend->devices();
        if (!present.empty())
            lastJoystick = present.front();
        return lastJoystick;
    }
    HidDeviceInfo lastJoystick;

    // What another Qorvane program keeps before it writes `written`.
    void keepForAnotherProgram(const ParamTable &held, const ParamTable &written)
    {
        HistoryEntry entry;
        entry.command = "qorvanectl set x.dz-low=9.9";
        entry.calibrated = true;
        entry.before = StickBlock{held};
        entry.written = StickBlock{written};
        FileProblem problem;
        const std::optional<PendingEntry> pending = HistoryKeeper(host(), false).begin(joystick(), entry, &problem);
        QVERIFY(pending);
        pending->end(FrameOutcome::Accepted);
    }

    // Makes the newest entry one of an earlier version, which did not say
    // what its command wrote.
    void dropWrittenOfNewestEntry()
    {
        FileProblem problem;
        const std::optional<HistoryStore> store = HistoryKeeper(host(), false).storeOf(joystick(), &problem);
        QVERIFY(store);
        const std::optional<StoredEntry> newest = store->newestEntry(&problem);
        QVERIFY(newest && newest->entry);
        HistoryEntry earlier = *newest->entry;
        earlier.written.reset();
        QVERIFY(!store->replace(newest->sequence, earlier, joystick()));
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

    // The History page as a user sees it, shown with the window.
    // The drawer is shown without being opened, which the window would
    // remember for the tests that run beside.
    HistoryModel *shownPage()
    {
        form.show();
        form.drawer()->show();
        form.drawer()->pages()->setCurrentWidget(form.historyPage());
        return form.historyPage()->model();
    }
    QString cell(int row, int column) const
    {
        const HistoryModel *model = form.historyPage()->model();
        return model->data(model->index(row, column)).toString();
    }
    QString pageMessage() const { return form.historyPage()->findChild<QLabel *>("historyMessage")->text(); }
    void undo() { form.historyPage()->findChild<QPushButton *>("historyUndo")->click(); }

    ParamTable written(std::size_t transfer = 0) const
    {
        const std::vector<MemoryHidBackend::Transfer> sets = sent();
        const auto &frame = sets.at(sets.size() - 1 - transfer).data;
        ParamTable table{};
        std::copy_n(frame.begin() + kTableOffset, table.size(), table.begin());
        return table;
    }
};

// Another program's entry reaches the page as soon as the system tells of
// it, in a few milliseconds; the bound leaves a loaded machine its margin.
constexpr int kFollowBoundMs = 5000;

const QStringList kWriteFrame{QStringLiteral("set 0011")};
const QStringList kDefaultFrame{QStringLiteral("set 0013")};
// The prepare command and the read, as on connection.
const QStringList kReadFrames{"pause 5", "set 0010", "set 0012", "pause 10", "get"};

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
        std::vector<HistoryEntry> entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries.front().before, StickBlock{bySet});

        // The window's own Write is newer than that entry.
        const ParamTable windowWrite = f.written();
        f.button("sButton2")->click();
        entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(4));
        QCOMPARE(entries.front().before, StickBlock{windowWrite});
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

    // A Write or a Default stands in the history only for what the
    // joystick took. Refused, its entry goes at once; sent as the joystick
    // left, its entry waits, marked, for the read when the joystick comes
    // back: kept if the joystick holds what was sent, dropped if not.
    void entryStandsOnlyForWhatTheJoystickTook_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fate"); // "refused", "took it and left", "left without it"
        for (const char *button : {"sButton1", "sButton2"}) {
            for (const char *fate : {"refused", "took it and left", "left without it"})
                QTest::addRow("%s, %s", button, fate) << QString::fromLatin1(button) << QString::fromLatin1(fate);
        }
    }

    void entryStandsOnlyForWhatTheJoystickTook()
    {
        QFETCH(QString, button);
        QFETCH(QString, fate);

        HistoryFixture f;
        const int id = f.connectAndRead();
        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        const ParamTable held = f.written(); // confirmed: the last change the joystick took
        QCOMPARE(f.entries().size(), std::size_t(1));

        f.editor(1, 0)->setValue(2.0);
        ParamTable defaults = held;
        defaults.fill(0x05);
        ParamTable sent = held;
        if (fate == QLatin1String("refused")) {
            f.backend->failNextTransfers(id, HidStatus::TransferFailed);
        } else {
            f.backend->setHandlers(
                id,
                [&](const std::uint8_t *data, std::size_t) {
                    if (data[3] == 0x11)
                        std::copy_n(data + kTableOffset, sent.size(), sent.begin());
                    else
                        sent = defaults;
                    f.backend->unplug(id);
                    return HidResult::failure(HidStatus::TransferFailed, "set feature report 0x59: Input/output error");
                },
                nullptr);
        }
        f.button(qPrintable(button))->click();
        QCOMPARE(f.status(), button == QLatin1String("sButton1")
                                 ? QStringLiteral("Could not write the settings to the joystick")
                                 : QStringLiteral("The joystick did not take the command"));

        std::vector<HistoryEntry> entries = f.entries();
        if (fate == QLatin1String("refused")) {
            QCOMPARE(entries.size(), std::size_t(1));
            QCOMPARE(entries[0].written, StickBlock{held});
            return;
        }
        QCOMPARE(entries.size(), std::size_t(2));
        QVERIFY(entries[0].unconfirmed);
        QCOMPARE(entries[0].before, StickBlock{held});
        QVERIFY(!entries[1].unconfirmed);

        // Back on the bus: the read on connection settles it.
        FormFixture::settle();
        const bool took = fate == QLatin1String("took it and left");
        f.replyWith(took ? sent : held);
        f.connectJoystick();
        f.form.Timer3Timer();
        QVERIFY(f.form.gridHoldsJoystickValues());
        entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(took ? 2 : 1));
        QVERIFY(!entries[0].unconfirmed);
        const StickBlock tookWritten = button == QLatin1String("sButton1") ? StickBlock{sent} : StickBlock::defaults();
        QCOMPARE(entries[0].written, took ? tookWritten : StickBlock{held});
    }

    // The first Write or Default of a connection records the block read on
    // that connection as what it replaced, whatever an entry older than the
    // read says (one of an earlier version says nothing of what it wrote).
    // After a re-plug, a Default before the read records nothing of the
    // block of the connection before.
    void theFirstChangeOfAConnectionReplacesWhatItRead_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("olderEntrySaysWhatItWrote");
        QTest::newRow("Write, older entry of this version") << "sButton1" << true;
        QTest::newRow("Write, older entry of an earlier version") << "sButton1" << false;
        QTest::newRow("Default, older entry of this version") << "sButton2" << true;
        QTest::newRow("Default, older entry of an earlier version") << "sButton2" << false;
    }

    void theFirstChangeOfAConnectionReplacesWhatItRead()
    {
        QFETCH(QString, button);
        QFETCH(bool, olderEntrySaysWhatItWrote);

        HistoryFixture f;
        f.reply = HistoryFixture::sampleReply(0x01);
        const int first = f.connectJoystick();
        ParamTable stale{};
        stale.fill(9);
        f.keepForAnotherProgram(stale, stale);
        if (!olderEntrySaysWhatItWrote)
            f.dropWrittenOfNewestEntry();
        f.form.Timer3Timer();
        f.button(qPrintable(button))->click();
        std::vector<HistoryEntry> entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0].before, StickBlock{HistoryFixture::replyTable()});

        // Plugged in again: until its read nothing of the last connection
        // counts.
        f.backend->unplug(first);
        FormFixture::settle();
        f.connectJoystick();
        f.button("sButton2")->click();
        QCOMPARE(f.status(), QStringLiteral("No history was kept: the joystick was not read yet"));
        QCOMPARE(f.entries().size(), std::size_t(2));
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

    // Newest first, with the program and what it changed, as `qorvanectl
    // history` says it; another program's entry appears as it is written,
    // an unconfirmed one says so, and a damaged file is listed and kept.
    void pageListsTheHistoryAsItIsWritten()
    {
        HistoryFixture f;
        f.connectAndRead();
        HistoryModel *model = f.shownPage();
        QCOMPARE(model->rowCount(), 0);

        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        TRY_COMPARE(model->rowCount(), 1);
        QCOMPARE(f.cell(0, HistoryModel::ProgramColumn), QStringLiteral("Qorvane window: Write"));
        QCOMPARE(f.cell(0, HistoryModel::ChangesColumn), QStringLiteral("x.dz-low 1.0 -> 4.2"));
        QCOMPARE(f.cell(0, HistoryModel::TimeColumn), HistoryModel::localTime("2027-01-15T08:00:00Z"));

        ParamTable bySet = f.written();
        bySet[0] = 99;
        f.keepForAnotherProgram(f.written(), bySet);
        // The folder's watch brings it, with no look from a timer.
        TRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, kFollowBoundMs);
        QCOMPARE(f.cell(0, HistoryModel::ProgramColumn), QStringLiteral("qorvanectl set x.dz-low=9.9"));
        QCOMPARE(f.cell(0, HistoryModel::ChangesColumn), QStringLiteral("x.dz-low 4.2 -> 9.9"));
        QCOMPARE(f.cell(1, HistoryModel::ProgramColumn), QStringLiteral("Qorvane window: Write"));

        HistoryEntry pending;
        pending.command = "qorvanectl set x.dz-low=1.5";
        pending.before = StickBlock{bySet};
        ParamTable setAgain = bySet;
        setAgain[0] = 15;
        pending.written = StickBlock{setAgain};
        FileProblem problem;
        QVERIFY(HistoryKeeper(f.host(), false).begin(f.joystick(), pending, &problem)); // never ended
        TRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, kFollowBoundMs);
        QCOMPARE(f.cell(0, HistoryModel::ChangesColumn), QStringLiteral("unconfirmed: x.dz-low 9.9 -> 1.5"));

        const std::optional<HistoryStore> store = HistoryKeeper(f.host(), false).storeOf(f.joystick(), &problem);
        const std::filesystem::path damaged = store->directory() / "999-damaged.json";
        {
            std::ofstream(damaged) << "{ not json";
        }
        TRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 4, kFollowBoundMs);
        QVERIFY(f.cell(0, HistoryModel::ChangesColumn).startsWith(QStringLiteral("Unreadable: ")));
        QCOMPARE(f.cell(0, HistoryModel::ProgramColumn), QStringLiteral("999-damaged.json"));
        QCOMPARE(f.cell(1, HistoryModel::ChangesColumn), QStringLiteral("unconfirmed: x.dz-low 9.9 -> 1.5"));
        QVERIFY(std::filesystem::exists(damaged));
        // The window's Write, chosen as the newest when it came, stays
        // chosen as others come; one that does not read has no values to
        // put in the grid.
        auto *list = f.form.historyPage()->findChild<QAbstractItemView *>("historyList");
        QCOMPARE(list->currentIndex().row(), 3);
        auto *putInGrid = f.form.historyPage()->findChild<QPushButton *>("historyPutInGrid");
        QVERIFY(putInGrid->isEnabled());
        list->setCurrentIndex(model->index(0, 0));
        QVERIFY(!putInGrid->isEnabled());
    }

    // Undo puts back what the joystick held before its last change, read
    // and written in one turn, and records it; a second undo takes that
    // back. The grid then shows what the joystick holds.
    void undoPutsBackTheLastChange()
    {
        HistoryFixture f;
        f.connectAndRead();
        const ParamTable read = HistoryFixture::replyTable();
        f.shownPage();
        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        const ParamTable byWrite = f.written();

        // What the joystick now holds is what it is read to hold.
        f.replyWith(byWrite);
        f.timeline.clear();
        f.undo();
        QCOMPARE(f.timeline, kReadFrames + kWriteFrame + kReadFrames);
        // Before the read that follows it, two frames.
        QCOMPARE(f.written(2), read);
        std::vector<HistoryEntry> entries = f.entries();
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0].command, std::string("Qorvane window: Undo"));
        QCOMPARE(entries[0].before, StickBlock{byWrite});
        QCOMPARE(entries[0].written, StickBlock{read});
        QCOMPARE(f.pageMessage(), QStringLiteral("Putting back what the joystick held before \"Qorvane window: "
                                                 "Write\" at 2027-01-15T08:00:00Z"));
        // The read after it: the emulated joystick answers with what it was given.
        QCOMPARE(f.edit(0, 0), 4.2);

        f.replyWith(read);
        f.timeline.clear();
        // The desktop's key, wherever the focus is outside an editor.
        f.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        f.button("sButton1")->setFocus();
        QTest::keyClick(f.button("sButton1"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.timeline, kReadFrames + kWriteFrame + kReadFrames);
        QCOMPARE(f.written(2), byWrite);
        QCOMPARE(f.entries().size(), std::size_t(3));
    }

    // Refused with qorvanectl's sentence, sending nothing and leaving the
    // grid as the user left it.
    void undoRefusesWhatChangesNothing()
    {
        HistoryFixture f;
        f.connectAndRead();
        f.shownPage();
        f.undo();
        QCOMPARE(f.pageMessage(), QStringLiteral("The history of Test Joystick has no entry to put back; nothing "
                                                 "was written to the joystick"));

        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        // The joystick did not keep it, as another program's write would
        // leave it: it holds what the entry would put back.
        f.replyWith(HistoryFixture::replyTable());
        f.editor(1, 0)->setValue(7.7);
        f.timeline.clear();
        f.undo();
        QCOMPARE(f.timeline, kReadFrames);
        QCOMPARE(f.pageMessage(),
                 QStringLiteral("The joystick already holds what it held before \"Qorvane window: Write\" at "
                                "2027-01-15T08:00:00Z, so that entry has nothing to put back; nothing was written "
                                "to the joystick"));
        QCOMPARE(f.status(), QStringLiteral("Nothing was undone"));
        QCOMPARE(f.edit(1, 0), 7.7);
        QCOMPARE(f.entries().size(), std::size_t(1));
    }

    // While another program holds the joystick past the bound, undo gives
    // up, says so, and sends nothing.
    void undoGivesUpWhileTheJoystickIsHeld()
    {
        HistoryFixture f;
        const int id = f.connectAndRead();
        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        f.backend->clearTransfers();
        f.backend->setLockedElsewhere(id, true);
        f.undo();
        QVERIFY(f.form.isWaitingForJoystick());
        f.nowMs += kStickTurnWaitMs;
        TRY_VERIFY(!f.form.isWaitingForJoystick());
        QCOMPARE(f.status(), QStringLiteral("The joystick is busy with another program"));
        f.backend->setLockedElsewhere(id, false);
        QTest::qWait(3 * TMainForm::kDeadlineCheckMs);
        QVERIFY(f.backend->transfers().empty());
        QCOMPARE(f.entries().size(), std::size_t(1));
    }

    // An entry's values go into the grid, marked where they differ from
    // the joystick, and nothing is sent until Write, which records it.
    void entryValuesGoIntoTheGrid()
    {
        HistoryFixture f;
        f.connectAndRead();
        HistoryModel *model = f.shownPage();
        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        f.editor(0, 0)->setValue(5.5);
        f.button("sButton1")->click();
        TRY_COMPARE(model->rowCount(), 2);
        auto *list = f.form.historyPage()->findChild<QAbstractItemView *>("historyList");
        list->setCurrentIndex(model->index(1, 0));
        f.timeline.clear();
        f.form.historyPage()->findChild<QPushButton *>("historyPutInGrid")->click();
        QVERIFY(f.timeline.isEmpty());
        QCOMPARE(f.edit(0, 0), 1.0);
        QVERIFY(TMainForm::isMarkedAsChanged(f.editor(0, 0)));
        QVERIFY(!TMainForm::isMarkedAsChanged(f.editor(1, 0)));
        QCOMPARE(f.editor(0, 0)->accessibleDescription(), QStringLiteral("differs from the joystick"));

        f.button("sButton1")->click();
        QCOMPARE(f.written(), HistoryFixture::replyTable());
        QVERIFY(!TMainForm::isMarkedAsChanged(f.editor(0, 0)));
        QCOMPARE(f.entries().size(), std::size_t(3));
    }

    // The page shows the history of the joystick the window shows.
    void pageFollowsTheJoystick()
    {
        HistoryFixture f;
        MemoryHidBackend::DeviceTraits first;
        first.serialNumber = "A1";
        MemoryHidBackend::DeviceTraits second;
        second.serialNumber = "B2";
        f.reply = HistoryFixture::sampleReply(0x01);
        const int a = f.connectJoystick(first);
        f.form.Timer3Timer();
        HistoryModel *model = f.shownPage();
        f.button("sButton1")->click();
        TRY_COMPARE(model->rowCount(), 1);

        f.backend->unplug(a);
        FormFixture::settle();
        QCOMPARE(model->rowCount(), 0);
        f.connectJoystick(second);
        f.form.Timer3Timer();
        QCOMPARE(model->rowCount(), 0);
        f.button("sButton2")->click();
        TRY_COMPARE(model->rowCount(), 1);
        QCOMPARE(f.cell(0, HistoryModel::ProgramColumn), QStringLiteral("Qorvane window: Default"));
    }

    // What a screen reader hears of the page: the list by its name, each
    // cell with its column's heading, and every button by its text; all
    // of it reached with Tab.
    void pageReadsToAScreenReader()
    {
        HistoryFixture f;
        f.connectAndRead();
        HistoryModel *model = f.shownPage();
        f.editor(0, 0)->setValue(4.2);
        f.button("sButton1")->click();
        TRY_COMPARE(model->rowCount(), 1);

        auto *list = f.form.historyPage()->findChild<QAbstractItemView *>("historyList");
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list);
        QVERIFY(table && table->tableInterface());
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("History of the joystick"));
        QAccessibleInterface *cell = table->tableInterface()->cellAt(0, HistoryModel::ChangesColumn);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Changed: x.dz-low 1.0 -> 4.2"));
        for (const char *name : {"historyUndo", "historyPutInGrid", "profileLoad", "profileSave"}) {
            auto *button = f.form.historyPage()->findChild<QPushButton *>(name);
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
            QVERIFY(!QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty());
        }
        QVERIFY(list->focusPolicy() & Qt::TabFocus);
    }
};

QTEST_MAIN(TestWindowHistory)
#include "tst_history.moc"
