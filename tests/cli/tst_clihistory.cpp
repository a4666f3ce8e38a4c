// The history as qorvanectl keeps it: the commands that keep, list and put
// back its entries, and a history that cannot be written.
#include "CliBench.h"
#include "CommandLine.h"
#include "HidBackend.h"
#include "HistoryEntry.h"
#include "HistoryKeeper.h"
#include "HistoryStore.h"
#include "ParamTables.h"
#include "StickIdentity.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// An existing file is replaced, which the test of damaged entries relies on. The stream is a
// temporary that closes at the end of the statement, so the text is in the file before the next
// run of qorvanectl reads it.
void writeText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

using Code = JoystickEmulator::Code;
using Codes = std::vector<std::uint16_t>;

// What a run sends when it only looks, such as a dry run. Comparing against it proves that no
// write or restore went out.
const Codes kRead{Code::Prepare, Code::ReadParam};
// The read of the block for the history comes before WriteParam, and the second Prepare and
// ReadParam check what the joystick then holds. A frame that is missing, added or out of order
// fails the comparison.
const Codes kWriteAndReadBack{Code::Prepare, Code::ReadParam, Code::WriteParam, Code::Prepare, Code::ReadParam};

JoystickEmulator::Options startingWith(const ParamTable &table)
{
    JoystickEmulator::Options options;
    options.initial.table = table;
    return options;
}

// The entries the bench's qorvanectl kept for its joystick, newest first,
// whether or not it is on the bus now.
std::vector<HistoryEntry> keptEntries(CliBench &bench)
{
    // Filled from the emulator and not from the backend's device list, which does not show a
    // joystick that has left. No serial number is set, so this finds the history of a stick filed
    // by its ids and name; the test with two serial numbers asks the history command instead.
    HidDeviceInfo joystick;
    joystick.vendorId = bench.emulator.identity().vendorId;
    joystick.productId = bench.emulator.identity().productId;
    joystick.productName = bench.emulator.identity().name;
    const HistoryStore store(fs::path(bench.stateHome.path().toStdString()) / "qorvane" / "history",
                             stickIdentity(joystick));
    FileProblem problem;
    std::vector<HistoryEntry> entries;
    for (const StoredEntry &stored : store.entries(&problem)) {
        // An entry that could not be read has no value here and is left out, so the sizes the
        // tests compare count readable entries only.
        if (stored.entry)
            entries.push_back(*stored.entry);
    }
    return entries;
}

// An entry as the window keeps it before its `button`.
void keepWindowEntry(CliBench &bench, const char *button, const StickBlock &held, const StickBlock &written)
{
    // Goes through the same HistoryKeeper and store but sends no frame, so the emulator's block
    // stays as it was. A test that needs the joystick to hold `written` has to set that block
    // itself. The joystick must be plugged in, since the first device on the bus is used.
    HistoryEntry entry;
    entry.command = std::string("Qorvane window: ") + button;
    entry.calibrated = true;
    entry.before = held;
    entry.written = written;
    FileProblem problem;
    const std::optional<PendingEntry> pending =
        HistoryKeeper(bench.host, false).begin(bench.backend.devices().front(), entry, &problem);
    // A failure here leaves only this helper, not the test that called it; the test is marked as
    // failed but goes on.
    QVERIFY2(pending, problem.message.c_str());
    // Accepted settles the entry as a change the joystick took. Without it the entry would not
    // stand for a finished write.
    pending->end(FrameOutcome::Accepted);
}

// The codes received since `before` of them.
Codes codesSince(const CliBench &bench, std::size_t before)
{
    // Both iterators must come from the same vector, hence the local copy. `before` is a size
    // taken earlier from the same bench and must not exceed the present one; the codes pile up
    // over all runs of a bench.
    const Codes codes = bench.codes();
    return Codes(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end());
}

QString profileFile(const QTemporaryDir &dir)
{
    // The profile names one value only, so loading it over the user block changes just
    // rudder.dz-high, from 3.4 to 7.5. Calling this again for the same folder rewrites the same
    // file and returns the same path.
    const QString path = dir.filePath(QStringLiteral("dcs.json"));
    writeText(path.toStdString(),
              R"({"format": "qorvane-profile", "version": 1, "axes": {"rudder": {"dz-high": 7.5}}})");
    return path;
}

// The words of a table row with PROFILE made a profile file in `dir`, and
// SAVED a file name there.
std::vector<std::string> withFilesIn(const QTemporaryDir &dir, std::vector<std::string> words)
{
    for (std::string &word : words) {
        if (word == "PROFILE")
            word = profileFile(dir).toStdString();
        else if (word == "SAVED")
            word = dir.filePath(QStringLiteral("saved.json")).toStdString();
    }
    return words;
}

} // namespace

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestCliHistory : public QObject {
    Q_OBJECT
private slots:
    void commandLine()
    {
        // Words the shell would take as they are stay bare, so the usual command reads as it was
        // typed.
        QCOMPARE(commandLineText({"set", "x.dz-low=2.5", "--device", "/dev/hidraw3"}),
                 std::string("qorvanectl set x.dz-low=2.5 --device /dev/hidraw3"));
        QCOMPARE(commandLineText({"load", "my games/dcs.json"}), std::string("qorvanectl load 'my games/dcs.json'"));
        // A single quote cannot stand inside single quotes, so the text closes them, adds an
        // escaped quote and opens them again. The empty word becomes '' because it would otherwise
        // vanish from the line.
        QCOMPARE(commandLineText({"load", "it's.json", ""}), std::string("qorvanectl load 'it'\\''s.json' ''"));
        QCOMPARE(commandLineText({"load", "$HOME/*.json"}), std::string("qorvanectl load '$HOME/*.json'"));
        // The newline and the escape character each become a question mark, so an entry stays on
        // one line and a file name cannot send control sequences to the terminal. The text for
        // such a name therefore no longer names the same file.
        QCOMPARE(commandLineText({"load", "a\nb\x1b[31m.json"}), std::string("qorvanectl load 'a?b?[31m.json'"));
    }

    // set, then undo twice: the first undo brings back the bytes set
    // overwrote, those beyond the editors' range too; the second returns to
    // what set wrote. Each write, the undos too, keeps an entry first.
    void setThenUndoTwice()
    {
        CliBench bench(startingWith(tableWithOutOfRangeBytes()));
        // Whole tables are compared from here on, not the printed values, so a byte outside the
        // editors' range that undo clamped or dropped would show up.
        const ParamTable before = bench.emulator.block().table;
        QCOMPARE(bench.run({"set", "x.dz-low=4.2", "slot3.resolution=9"}).exitCode, 0);
        const ParamTable afterSet = bench.emulator.block().table;
        QVERIFY(afterSet != before);

        // Marks how many codes were sent so far, so that the check below sees those of the undo
        // alone.
        std::size_t sent = bench.codes().size();
        const CliRun undo = bench.run({"undo"});
        QCOMPARE(undo.exitCode, 0);
        QCOMPARE(bench.emulator.block().table, before);
        QCOMPARE(codesSince(bench, sent), kWriteAndReadBack);
        QVERIFY2(undo.err.contains(QStringLiteral(
                     "putting back what the joystick held before \"qorvanectl set x.dz-low=4.2 slot3.resolution=9\" "
                     "at 2027-01-15T08:00:00Z\n")),
                 qPrintable(undo.err));
        // The table goes from what the joystick holds to what undo writes, so set's 4.2 stands on
        // the left. Only values that differ are listed: two rows, the same two that are reported
        // as changed after the read back.
        QCOMPARE(undo.out, QStringLiteral("value             now      new\n"
                                          "x.dz-low          4.2  ->  0.0\n"
                                          "slot3.resolution    9  ->    8\n"));
        QVERIFY(undo.err.contains(QStringLiteral("read them back: 2 changed")));

        sent = bench.codes().size();
        // The newest entry is now the first undo's own, and its `before` is the table set wrote.
        // Undoing it therefore works as a redo, not as a step further back.
        QCOMPARE(bench.run({"undo"}).exitCode, 0);
        QCOMPARE(bench.emulator.block().table, afterSet);
        QCOMPARE(codesSince(bench, sent), kWriteAndReadBack);

        const std::vector<HistoryEntry> entries = keptEntries(bench);
        QCOMPARE(entries.size(), std::size_t(3));
        // Newest first: the second undo, the first undo, then set. The `before` of each is the
        // `written` of the one before it in time, so the three form an unbroken chain from
        // `before` to afterSet, back, and to afterSet again.
        QCOMPARE(entries[0].command, std::string("qorvanectl undo"));
        QCOMPARE(entries[0].before, StickBlock{before});
        QCOMPARE(entries[0].written, StickBlock{afterSet});
        QCOMPARE(entries[1].command, std::string("qorvanectl undo"));
        QCOMPARE(entries[1].before, StickBlock{afterSet});
        QCOMPARE(entries[1].written, StickBlock{before});
        QCOMPARE(entries[2].before, StickBlock{before});
        QCOMPARE(entries[2].written, StickBlock{afterSet});
        QCOMPARE(entries[2].time, std::string("2027-01-15T08:00:00Z"));
        // The emulator notes breaches of the protocol on its own; matching tables alone would not
        // reveal them.
        QVERIFY(bench.emulator.violations().empty());
    }

    // Which runs keep an entry of the block they read: every write, and
    // nothing else.
    void whatKeepsAnEntry_data()
    {
        QTest::addColumn<std::vector<std::string>>("words");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<bool>("kept");

        using Words = std::vector<std::string>;
        QTest::newRow("set") << Words{"set", "x.dz-low=4.2"} << QStringList{} << true;
        QTest::newRow("load") << Words{"load", "PROFILE"} << QStringList{} << true;
        QTest::newRow("defaults") << Words{"defaults"} << QStringList{} << true;
        // The user block already has 2.3 there, so nothing changes, yet the command still counts
        // as a write and keeps its entry.
        QTest::newRow("set writing nothing new") << Words{"set", "x.dz-low=2.3"} << QStringList{} << true;
        // The value matters, not just whether the variable is set: 0 leaves the history on, 1
        // turns it off.
        QTest::newRow("QORVANE_NO_HISTORY=0")
            << Words{"set", "x.dz-low=4.2"} << QStringList{"QORVANE_NO_HISTORY=0"} << true;
        QTest::newRow("set --dry-run") << Words{"set", "--dry-run", "x.dz-low=4.2"} << QStringList{} << false;
        QTest::newRow("load --dry-run") << Words{"load", "--dry-run", "PROFILE"} << QStringList{} << false;
        QTest::newRow("show") << Words{"show"} << QStringList{} << false;
        QTest::newRow("save") << Words{"save", "SAVED"} << QStringList{} << false;
        QTest::newRow("bootloader") << Words{"bootloader", "--yes"} << QStringList{} << false;
        // The option works on either side of the command, so both places have a row.
        QTest::newRow("--no-history") << Words{"--no-history", "set", "x.dz-low=4.2"} << QStringList{} << false;
        QTest::newRow("--no-history after the command") << Words{"defaults", "--no-history"} << QStringList{} << false;
        QTest::newRow("QORVANE_NO_HISTORY=1")
            << Words{"set", "x.dz-low=4.2"} << QStringList{"QORVANE_NO_HISTORY=1"} << false;
    }

    void whatKeepsAnEntry()
    {
        QFETCH(std::vector<std::string>, words);
        QFETCH(QStringList, environment);
        QFETCH(bool, kept);
        QTemporaryDir files;
        const std::vector<std::string> arguments = withFilesIn(files, words);
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        // Splits at the first equals sign: QORVANE_NO_HISTORY=0 gives that name and the value 0.
        // Any further equals sign would stay in the value. The rest of the bench's environment is
        // kept, so the history still goes to its own state folder.
        for (const QString &variable : environment)
            bench.environment[variable.section('=', 0, 0).toStdString()] = variable.section('=', 1).toStdString();

        const CliRun run = bench.run(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const std::vector<HistoryEntry> entries = keptEntries(bench);
        if (!kept) {
            // The run itself must have succeeded by now, so an empty history here means that none
            // was kept, not that the command broke off early.
            QVERIFY(entries.empty());
            return;
        }
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].before, StickBlock{JoystickEmulator::userBlock().table});
        QCOMPARE(entries[0].calibrated, true);
        QCOMPARE(entries[0].stick, std::string("11c0:5606 Qorvane Test Joystick"));
        // Compared with the words after the file names were filled in, so the load row also checks
        // that the entry holds the real path of the profile.
        QCOMPARE(entries[0].command, commandLineText(arguments));
    }

    // defaults reads the block for the history before it restores; without
    // a history it sends what the window's Default does.
    void defaultsFrames()
    {
        CliBench bench;
        QCOMPARE(bench.run({"defaults"}).exitCode, 0);
        // The first two codes are there for the history alone. The restore replaces the whole
        // block, so what it held has to be read before Defaults goes out.
        QCOMPARE(bench.codes(),
                 (Codes{Code::Prepare, Code::ReadParam, Code::Defaults, Code::Prepare, Code::ReadParam}));

        CliBench without;
        QCOMPARE(without.run({"--no-history", "defaults"}).exitCode, 0);
        // Without a history the first read falls away and Defaults is the first frame. The read
        // back after it stays.
        QCOMPARE(without.codes(), (Codes{Code::Defaults, Code::Prepare, Code::ReadParam}));
    }

    // A history that cannot be kept stops every write before the first
    // frame, naming the folder and why, and says how to write without one.
    void unwritableHistory_data()
    {
        QTest::addColumn<std::vector<std::string>>("words");
        QTest::addColumn<bool>("noPlace"); // no XDG_STATE_HOME and no HOME
        QTest::addColumn<QString>("message");

        using Words = std::vector<std::string>;
        // Only the end of the path is known here; the test puts its temporary folder in front. The
        // last part is the name of the joystick's own folder, made of its ids and its name.
        const QString blocked =
            QStringLiteral("/blocked/qorvane/history/11c0_5606_Qorvane_Test_Joystick: Not a directory");
        QTest::newRow("set") << Words{"set", "x.dz-low=4.2"} << false << blocked;
        QTest::newRow("load") << Words{"load", "PROFILE"} << false << blocked;
        QTest::newRow("defaults") << Words{"defaults"} << false << blocked;
        // undo is a write too and must keep its own entry, so it stops like the others.
        QTest::newRow("undo") << Words{"undo"} << false << blocked;
        // Qt Test stores a plain string literal as a QString, so it fits the message column.
        QTest::newRow("set, nowhere to keep it")
            << Words{"set", "x.dz-low=4.2"} << true << "neither XDG_STATE_HOME nor HOME is set";
        QTest::newRow("defaults, nowhere to keep it")
            << Words{"defaults"} << true << "neither XDG_STATE_HOME nor HOME is set";
    }

    void unwritableHistory()
    {
        QFETCH(std::vector<std::string>, words);
        QFETCH(bool, noPlace);
        QFETCH(QString, message);
        QTemporaryDir files;
        const std::vector<std::string> arguments = withFilesIn(files, words);
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        if (noPlace) {
            // Clearing everything removes XDG_STATE_HOME and HOME together. Removing just one
            // would leave the other as a place for the history.
            bench.environment.clear();
        } else {
            // A regular file stands where the state folder should be, so making folders below it
            // fails with "Not a directory". This does not depend on permissions, so it fails for
            // root as well.
            writeText(files.filePath(QStringLiteral("blocked")).toStdString(), "a file where a folder should be");
            bench.environment["XDG_STATE_HOME"] = files.filePath(QStringLiteral("blocked")).toStdString();
            // QFETCH gave this test its own copy, so the row's data is not changed. The result
            // reads as the temporary folder followed by /blocked/qorvane/history and the rest.
            message.prepend(files.path());
        }

        const CliRun run = bench.run(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("nothing was written to the joystick")), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("QORVANE_NO_HISTORY=1")));
        // Not even the read for the history was sent: the place to keep the entry is checked
        // first.
        QVERIFY(bench.codes().empty());
        QCOMPARE(bench.emulator.block().table, JoystickEmulator::userBlock().table);

        // Turned off, the history is not needed.
        if (arguments.front() != "undo") {
            bench.environment["QORVANE_NO_HISTORY"] = "1";
            const CliRun without = bench.run(arguments);
            QVERIFY2(without.exitCode == 0, qPrintable(without.err));
        }
    }

    // A dry run writes nothing, so it needs no folder for the history and
    // goes through where none can be made.
    void aDryRunNeedsNoHistoryFolder_data()
    {
        QTest::addColumn<std::vector<std::string>>("words");
        QTest::newRow("set") << std::vector<std::string>{"set", "--dry-run", "x.dz-low=4.2"};
        QTest::newRow("load") << std::vector<std::string>{"load", "--dry-run", "PROFILE"};
    }

    void aDryRunNeedsNoHistoryFolder()
    {
        QFETCH(std::vector<std::string>, words);
        QTemporaryDir files;
        const std::vector<std::string> arguments = withFilesIn(files, words);
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        writeText(files.filePath(QStringLiteral("blocked")).toStdString(), "a file where a folder should be");
        // The same obstacle that stops a real write in the test above, so the two tests differ
        // only in --dry-run.
        bench.environment["XDG_STATE_HOME"] = files.filePath(QStringLiteral("blocked")).toStdString();

        const CliRun run = bench.run(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("dry run: nothing was written to the joystick")));
        // The dry run still reads the joystick, which it needs for comparing the present values
        // with the new ones.
        QCOMPARE(bench.codes(), kRead);
    }

    // Each stick keeps its own history under its serial number, which
    // outlives its node: undo puts back what that stick held, after it was
    // plugged in again, and leaves its twin alone.
    void historyPerStick()
    {
        // Starts off the bus, so that the serial number and port are set before the joystick is
        // first seen.
        CliBench bench({}, false);
        bench.joystick.setSerialAndPort("QS-A", "1-2");
        bench.joystick.plug();
        JoystickEmulator second(startingWith(JoystickEmulator::userBlock().table));
        EmulatedJoystick secondJoystick(bench.backend, second);
        secondJoystick.setSerialAndPort("QS-B", "1-3");
        secondJoystick.plug();

        QCOMPARE(bench.run({"--device", "QS-A", "set", "x.dz-low=7"}).exitCode, 0);
        QCOMPARE(bench.run({"--device", "QS-B", "set", "x.dz-low=9"}).exitCode, 0);
        // At this point the first stick leads the device list. Plugged in again it joins at the
        // end, which is why the check below looks at the last device.
        const std::string firstNode = bench.backend.devices().front().path;
        bench.joystick.unplug();
        bench.joystick.plug();
        // Makes sure the node really changed; otherwise the undo below would also pass with a
        // history filed by path.
        QVERIFY(bench.backend.devices().back().path != firstNode);

        const CliRun undo = bench.run({"--device", "QS-A", "undo"});
        QVERIFY2(undo.exitCode == 0, qPrintable(undo.err));
        // The bench started with default options, so the block before set was the default one.
        QCOMPARE(bench.emulator.block().table, JoystickEmulator::defaultBlock().table);
        // The table holds tenths: 9 is stored as 90. The twin keeps its value although its set
        // came later than the one that was undone.
        QCOMPARE(int(second.block().table[0]), 90);

        const CliRun history = bench.run({"--device", "QS-B", "history"});
        QCOMPARE(history.exitCode, 0);
        const QStringList lines = history.out.split('\n', Qt::SkipEmptyParts);
        // The heading and one entry: the set and the undo of the other stick are not listed here.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].contains(QStringLiteral("qorvanectl --device QS-B set x.dz-low=9")), qPrintable(history.out));
    }

    // With nothing to put back, undo says so and sends nothing.
    void undoWithoutEntries()
    {
        CliBench bench;
        const CliRun run = bench.run({"undo"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("qorvanectl: the history of Qorvane Test Joystick (11c0:5606) at "
                                                 "/dev/memhid1 has no entry to put back")),
                 qPrintable(run.err));
        // The history is looked at before the first frame, so an empty one costs the joystick
        // nothing.
        QVERIFY(bench.codes().empty());
        QVERIFY(keptEntries(bench).empty());

        const CliRun history = bench.run({"history", "--json"});
        QCOMPARE(history.exitCode, 0);
        // An empty history is an answer and not a failure: exit code 0 and a valid empty list. The
        // remark that it is empty goes to the error stream, so a program reading the output gets
        // JSON alone.
        QCOMPARE(history.out, QStringLiteral("[]\n"));
        QVERIFY(history.err.contains(QStringLiteral("is empty")));
    }

    void undoDryRun()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        QCOMPARE(bench.run({"set", "x.dz-low=4.2"}).exitCode, 0);
        const std::size_t sent = bench.codes().size();

        const CliRun run = bench.run({"undo", "--dry-run"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("value     now      new\nx.dz-low  4.2  ->  2.3\n"));
        QVERIFY(run.err.contains(QStringLiteral("dry run: nothing was written")));
        // The dry run reads the joystick once for the "now" column and sends nothing else.
        QCOMPARE(codesSince(bench, sent), kRead);
        // Still the one entry of set: the dry run neither adds its own nor uses up the one it
        // showed.
        QCOMPARE(keptEntries(bench).size(), std::size_t(1));
    }

    // An entry that does not read is skipped with a warning naming it; undo
    // puts back the newest one that does.
    void undoSkipsDamagedEntries()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        QCOMPARE(bench.run({"set", "x.dz-low=4.2"}).exitCode, 0);
        // Two writes, so the history holds two blocks: the first entry has 2.3 and the second 4.2
        // as the value before. That lets the test tell which of them undo used.
        QCOMPARE(bench.run({"set", "x.dz-low=5.5"}).exitCode, 0);
        const fs::path folder =
            fs::path(bench.stateHome.path().toStdString()) / "qorvane" / "history" / "11c0_5606_Qorvane_Test_Joystick";
        // Entries are numbered from one, and the bench's clock has moved on a minute for the
        // second, hence 080100 in the name.
        const fs::path damaged = folder / "00000002-20270115T080100Z.json";
        // Without this check a changed naming scheme would make the next line create a stray file,
        // and the real entry would stay whole.
        QVERIFY(fs::exists(damaged));
        writeText(damaged, "{\"format\": \"qorvane-profile\", ");

        const CliRun run = bench.run({"undo"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("qorvanectl: warning: skipped %1 in the history: not valid JSON")
                                      .arg(QString::fromStdString(damaged.string()))),
                 qPrintable(run.err));
        // The damaged entry would have given 4.2. undo goes past it to the first one and puts back
        // the user block with 2.3, so both sets are taken back at once.
        QCOMPARE(bench.emulator.block().table, JoystickEmulator::userBlock().table);
    }

    // history: newest first, each entry with what its command changed, up
    // to what the joystick holds now.
    void historyCommand()
    {
        QTemporaryDir files;
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        QCOMPARE(bench.run({"load", profileFile(files).toStdString()}).exitCode, 0);
        // Four values, with x.resolution given last, so the listing below can show its own order
        // and its limit of three.
        QCOMPARE(bench.run({"set", "x.dz-low=4.2", "y.dz-low=1", "twist.dz-low=1", "x.resolution=12"}).exitCode, 0);
        QCOMPARE(bench.run({"defaults"}).exitCode, 0);

        const CliRun text = bench.run({"history"});
        QCOMPARE(text.exitCode, 0);
        const QString load = QStringLiteral("qorvanectl load ") + profileFile(files);
        const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
        // The heading and three entries, newest first: defaults, set, load.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(QStringLiteral("time                  command")), qPrintable(text.out));
        QVERIFY2(lines[1].startsWith(QStringLiteral("2027-01-15T08:02:00Z  qorvanectl defaults ")),
                 qPrintable(text.out));
        // Three changes are spelled out and the rest are counted. The full number is 3 + 20 = 23,
        // which the JSON list below must match.
        QVERIFY2(lines[1].endsWith(
                     QStringLiteral(" x.dz-low 4.2 -> 0.2, x.dz-high 3.0 -> 0.5, x.resolution 12 -> 10 and 20 more")),
                 qPrintable(text.out));
        // The changes are ordered by axis, not by the order of the words: x.resolution comes
        // second although it was typed last. The one left to the count is twist.dz-low.
        QVERIFY(lines[2].endsWith(
            QStringLiteral(" x.dz-low 2.3 -> 4.2, x.resolution 8 -> 12, y.dz-low 0.0 -> 1.0 and 1 more")));
        QVERIFY(lines[3].startsWith(QStringLiteral("2027-01-15T08:00:00Z  ") + load));
        QVERIFY(lines[3].endsWith(QStringLiteral(" rudder.dz-high 3.4 -> 7.5")));

        const CliRun json = bench.run({"history", "--json"});
        QCOMPARE(json.exitCode, 0);
        const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].toObject().value(QStringLiteral("command")).toString(), QStringLiteral("qorvanectl defaults"));
        // JSON does not shorten the list as the text does: all 23 changes are there.
        QCOMPARE(list[0].toObject().value(QStringLiteral("changes")).toArray().size(), 23);
        const QJsonObject loaded = list[2].toObject();
        QCOMPARE(loaded.value(QStringLiteral("time")).toString(), QStringLiteral("2027-01-15T08:00:00Z"));
        QCOMPARE(loaded.value(QStringLiteral("command")).toString(), load);
        // The path must lead to a file that exists, so a caller can open the entry itself.
        QVERIFY(QFile::exists(loaded.value(QStringLiteral("file")).toString()));
        QCOMPARE(loaded.value(QStringLiteral("changes")).toArray(),
                 QJsonArray({QJsonObject{{"value", "rudder.dz-high"}, {"before", 3.4}, {"after", 7.5}}}));
    }

    // The window's Default sent the joystick to its own defaults, which no
    // one read: undo of the Write after it restores them and reads back.
    void undoOfTheJoysticksDefaults()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        // The emulator already holds the user block, so an entry is all that is needed to make it
        // look as if the window had written that block over the defaults.
        keepWindowEntry(bench, "Write", StickBlock::defaults(), StickBlock{JoystickEmulator::userBlock().table});

        const CliRun dryRun = bench.run({"undo", "--dry-run"});
        QCOMPARE(dryRun.exitCode, 0);
        QVERIFY2(dryRun.err.contains(QStringLiteral("undo would restore the joystick's own defaults")),
                 qPrintable(dryRun.err));
        // These are all the codes of the bench so far, which also shows that keeping the window's
        // entry sent nothing.
        QCOMPARE(bench.codes(), kRead);

        const CliRun undo = bench.run({"undo"});
        QCOMPARE(undo.exitCode, 0);
        QVERIFY2(undo.err.startsWith(QStringLiteral("putting back the joystick's own defaults, which it held before "
                                                    "\"Qorvane window: Write\" at 2027-01-15T08:00:00Z\n")),
                 qPrintable(undo.err));
        QVERIFY2(undo.err.contains(QStringLiteral("restored the defaults of Qorvane Test Joystick")),
                 qPrintable(undo.err));
        // Skips the two codes of the dry run. What follows holds Defaults and no WriteParam: the
        // history has no bytes for this block, so undo lets the joystick restore them itself.
        QCOMPARE(codesSince(bench, kRead.size()),
                 (Codes{Code::Prepare, Code::ReadParam, Code::Defaults, Code::Prepare, Code::ReadParam}));
        QCOMPARE(bench.emulator.block().table, JoystickEmulator::defaultBlock().table);
        QVERIFY(undo.out.contains(QStringLiteral("x.dz-low")));

        // Its own entry: what the restore replaced, and that it restored.
        const std::vector<HistoryEntry> entries = keptEntries(bench);
        QCOMPARE(entries.size(), std::size_t(2));
        const HistoryEntry &newest = entries.front();
        QCOMPARE(newest.command, std::string("qorvanectl undo"));
        QCOMPARE(newest.before, StickBlock{JoystickEmulator::userBlock().table});
        // Kept as "the defaults" and not as bytes, even though undo has read them back by now.
        QCOMPARE(newest.written, StickBlock::defaults());
    }

    // set, defaults and undo: a change stands in the history only for what
    // the joystick took. Refused, it leaves no entry; sent as the joystick
    // left, its entry waits, marked, and the first read when the joystick
    // is back keeps it or drops it. undo then takes back the last change the
    // joystick really took.
    void aChangeStandsOnlyForWhatTheJoystickTook_data()
    {
        QTest::addColumn<std::vector<std::string>>("command");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("fate"); // "refused", "took it and left", "left without it"
        const std::vector<std::pair<const char *, std::vector<std::string>>> commands{
            {"set", {"set", "y.dz-low=4.0"}}, {"defaults", {"defaults"}}, {"undo", {"undo"}}};
        for (const auto &[name, words] : commands) {
            // The frame at which the joystick is to misbehave has to be the one that makes the
            // change. undo counts as a write here, since the entry it takes back holds a known
            // block.
            const int code = std::string(name) == "defaults" ? Code::Defaults : Code::WriteParam;
            for (const char *fate : {"refused", "took it and left", "left without it"})
                QTest::addRow("%s, %s", name, fate) << words << code << QString::fromLatin1(fate);
        }
    }

    void aChangeStandsOnlyForWhatTheJoystickTook()
    {
        QFETCH(std::vector<std::string>, command);
        QFETCH(int, code);
        QFETCH(QString, fate);

        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        const ParamTable original = bench.emulator.block().table;
        // A first change that goes well, so that undo has something to take back and so that there
        // are two states to tell apart: `original` and `afterSet`.
        QCOMPARE(bench.run({"set", "x.dz-low=2.0"}).exitCode, 0);
        const ParamTable afterSet = bench.emulator.block().table;
        QCOMPARE(keptEntries(bench).size(), std::size_t(1));

        // A reference into the emulator, so what is set here applies from the next frame on, and
        // assigning an empty value later makes it behave again.
        JoystickEmulator::Options &misbehaviour = bench.emulator.options();
        if (fate == QLatin1String("refused")) {
            misbehaviour.refusedCommand = std::uint16_t(code);
        } else {
            misbehaviour.vanishAtCommand = std::uint16_t(code);
            // In both cases the program sees the same thing, a joystick that went away; only the
            // emulator knows whether the block changed.
            misbehaviour.vanishingFrameTaken = fate == QLatin1String("took it and left");
        }
        const CliRun failing = bench.run(command);
        QCOMPARE(failing.exitCode, 1);
        // Has to happen before the runs below, or their own writes and restores would be refused
        // or lose the joystick too.
        misbehaviour = {};

        // Read before the history command runs: that command reads the joystick and settles the
        // waiting entry, after which the mark is gone.
        std::vector<HistoryEntry> entries = keptEntries(bench);
        if (fate == QLatin1String("refused")) {
            QCOMPARE(entries.size(), std::size_t(1));
            QCOMPARE(bench.emulator.block().table, afterSet);
        } else {
            QCOMPARE(entries.size(), std::size_t(2));
            QVERIFY(entries[0].unconfirmed);
            // The block from before the failed command is safe in the entry, whichever way it is
            // settled later.
            QCOMPARE(entries[0].before, StickBlock{afterSet});
            bench.emulator.comeBack();
            bench.joystick.plug();
        }
        const bool took = fate == QLatin1String("took it and left");
        const ParamTable held = bench.emulator.block().table;
        // Checks the setup itself: the block changed exactly when the frame was taken.
        QCOMPARE(held != afterSet, took);

        // The history lists what the joystick took, and nothing else.
        const QJsonArray listed = QJsonDocument::fromJson(bench.run({"history", "--json"}).out.toUtf8()).array();
        // The entry of the failed command stays if the block shows that it was taken, which makes
        // two. Otherwise only the first set is listed.
        QCOMPARE(listed.size(), took ? 2 : 1);
        for (const QJsonValue &item : listed)
            QVERIFY(!item.toObject().contains(QStringLiteral("unconfirmed")));
        QCOMPARE(listed.last().toObject().value(QStringLiteral("command")).toString(),
                 QStringLiteral("qorvanectl set x.dz-low=2.0"));

        // undo takes back the last change the joystick took, exactly.
        const CliRun undo = bench.run({"undo"});
        QCOMPARE(undo.exitCode, 0);
        // If the joystick took the command, undo goes back to afterSet. If not, the newest change
        // is the first set, and undo goes back to `original`. For the undo rows the first case
        // means that an undo is undone.
        QCOMPARE(bench.emulator.block().table, took ? afterSet : original);
    }

    // An entry that no read has settled yet (the joystick is another
    // program's now, or the history is read with --no-history) is listed
    // as unconfirmed, in text and in JSON.
    void historyMarksAnUnconfirmedEntry()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        // The joystick leaves as the write is sent, so the run cannot tell whether it arrived and
        // the entry stays open.
        bench.emulator.options().vanishAtCommand = Code::WriteParam;
        QCOMPARE(bench.run({"set", "y.dz-low=4.0"}).exitCode, 1);
        bench.emulator.options() = {};
        bench.emulator.comeBack();
        bench.joystick.plug();

        // With --no-history the command lists the entry without settling it, which is what keeps
        // the mark in place for the second run below.
        const CliRun text = bench.run({"--no-history", "history"});
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // simplified() squeezes the padding between columns to one space, so the check does not
        // depend on their widths.
        QVERIFY2(lines[1].simplified().contains(QStringLiteral("qorvanectl set y.dz-low=4.0 unconfirmed: y.dz-low ")),
                 qPrintable(text.out));
        QVERIFY2(lines[1].endsWith(QStringLiteral(" -> 4.0")), qPrintable(text.out));
        const QJsonArray list =
            QJsonDocument::fromJson(bench.run({"--no-history", "history", "--json"}).out.toUtf8()).array();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].toObject().value(QStringLiteral("unconfirmed")), QJsonValue(true));
        // The entry is still there after two listings: neither of them kept or dropped it.
        QCOMPARE(keptEntries(bench).size(), std::size_t(1));
    }

    // undo holds the joystick from looking at the history to reading back
    // its write: a write of another program that was waiting for the
    // joystick lands before undo looks, and is the one undo takes back, also
    // when it is the first entry of the history.
    void undoHoldsTheJoystickFromReadingTheHistory_data()
    {
        QTest::addColumn<bool>("setFirst");
        QTest::newRow("after a set") << true;
        QTest::newRow("history empty until then") << false;
    }

    void undoHoldsTheJoystickFromReadingTheHistory()
    {
        QFETCH(bool, setFirst);
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        if (setFirst)
            QCOMPARE(bench.run({"set", "x.dz-low=2.0"}).exitCode, 0);
        const ParamTable before = bench.emulator.block().table;
        ParamTable windowWrite = before;
        windowWrite[tableIndex(kRowResolution, 5)] = 9;
        // The window's Write gets the joystick the moment undo asks for it.
        bench.backend.beforeNextLock(bench.joystick.device(), [&] {
            keepWindowEntry(bench, "Write", StickBlock{before}, StickBlock{windowWrite});
            bench.emulator.setBlock({windowWrite, bench.emulator.block().flags});
        });

        const CliRun undo = bench.run({"undo"});
        QVERIFY2(undo.exitCode == 0, qPrintable(undo.err));
        QVERIFY2(undo.err.startsWith(QStringLiteral("putting back what the joystick held before \"Qorvane window: "
                                                    "Write\"")),
                 qPrintable(undo.err));
        QCOMPARE(bench.emulator.block().table, before);
    }

    // An undo that would write what the joystick already holds (a write
    // that keeps no history put it back) says so, naming the entry, and
    // fails rather than report a change it did not make.
    void undoOfWhatTheJoystickHoldsFails()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        const JoystickEmulator::ParamBlock original = bench.emulator.block();
        QCOMPARE(bench.run({"set", "x.dz-low=2.0"}).exitCode, 0);
        // Changes the block directly, with no frame and no entry, so the newest entry still says
        // that set is there to be undone.
        bench.emulator.setBlock(original);
        const std::size_t sent = bench.codes().size();

        const CliRun undo = bench.run({"undo"});
        QCOMPARE(undo.exitCode, 1);
        QVERIFY2(undo.err.contains(QStringLiteral("the joystick already holds what it held before \"qorvanectl set "
                                                  "x.dz-low=2.0\" at 2027-01-15T08:00:00Z")),
                 qPrintable(undo.err));
        // undo had to read the block to notice, but it stopped before writing, so no entry of its
        // own was added either.
        QCOMPARE(codesSince(bench, sent), kRead);
        QCOMPARE(keptEntries(bench).size(), std::size_t(1));
    }

    // Each entry names the program and the command, and what it changed
    // from its own blocks: a Write of the window is no longer counted with
    // the set before it.
    void historyNamesEachProgram()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        QCOMPARE(bench.run({"set", "x.dz-low=4.2"}).exitCode, 0);
        ParamTable windowWrite = bench.emulator.block().table;
        // This cell shows up in the listing below as rudder.resolution, going from 12 to 9.
        windowWrite[tableIndex(kRowResolution, 5)] = 9;
        keepWindowEntry(bench, "Write", StickBlock{bench.emulator.block().table}, StickBlock{windowWrite});
        // The block is set by hand because keeping the window's entry leaves the emulator alone.
        // The two entries after it need no such step: the last one ends at this same block, so the
        // history agrees with what the joystick holds.
        bench.emulator.setBlock({windowWrite, bench.emulator.block().flags});
        keepWindowEntry(bench, "Default", StickBlock{windowWrite}, StickBlock::defaults());
        keepWindowEntry(bench, "Write", StickBlock::defaults(), StickBlock{windowWrite});

        const CliRun text = bench.run({"history"});
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        // One side of this entry is the joystick's own defaults, whose bytes are not in the
        // history, so words take the place of a list of changes.
        QVERIFY2(
            lines[1].simplified().endsWith(QStringLiteral("Qorvane window: Write from the joystick's own defaults")),
            qPrintable(text.out));
        QVERIFY2(
            lines[2].simplified().endsWith(QStringLiteral("Qorvane window: Default to the joystick's own defaults")),
            qPrintable(text.out));
        // The set before it is not mixed in: x.dz-low differs from the user block too, but this
        // entry compares only its own two blocks.
        QVERIFY2(lines[3].simplified().endsWith(QStringLiteral("Qorvane window: Write rudder.resolution 12 -> 9")),
                 qPrintable(text.out));
        QVERIFY2(lines[4].simplified().endsWith(QStringLiteral("qorvanectl set x.dz-low=4.2 x.dz-low 2.3 -> 4.2")),
                 qPrintable(text.out));

        const QJsonArray list = QJsonDocument::fromJson(bench.run({"history", "--json"}).out.toUtf8()).array();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[1].toObject().value(QStringLiteral("command")).toString(),
                 QStringLiteral("Qorvane window: Default"));
        // The key has to be there with the value null: Qt calls a missing key undefined, not null.
        // An empty list would wrongly say that nothing changed.
        QVERIFY(list[1].toObject().value(QStringLiteral("changes")).isNull());
        // Tells which side was the defaults: "after", because Default wrote them.
        QCOMPARE(list[1].toObject().value(QStringLiteral("defaults")).toString(), QStringLiteral("after"));
    }
};

// Sets up a QCoreApplication for the tests but no graphical one, so they run without a display.
QTEST_GUILESS_MAIN(TestCliHistory)
#include "tst_clihistory.moc"
