// The history qorvanectl keeps of what it overwrote: the entry format, where
// the history lives, pruning, a history that cannot be written, and the
// commands that keep, list and put back its entries.
#include "CliBench.h"
#include "HidBackend.h"
#include "HistoryEntry.h"
#include "HistoryStore.h"
#include "ValueInput.h"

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
using namespace std::chrono;

HidDeviceInfo testJoystick()
{
    HidDeviceInfo joystick;
    joystick.path = "/dev/hidraw3";
    joystick.vendorId = 0x11c0;
    joystick.productId = 0x5606;
    joystick.productName = "Qorvane Test Joystick";
    return joystick;
}

// Bytes the window's editors show, and bytes beyond their range, which a
// profile's values alone would not bring back.
ParamTable tableWithOutOfRangeBytes()
{
    ParamTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i < 16 ? 3 * i : 8 + i % 5);
    table[tableIndex(kRowDeadZoneLow, 1)] = 255;
    table[tableIndex(kRowResolution, 3)] = 0;
    table[tableIndex(kRowResolution, 7)] = 200;
    return table;
}

HistoryEntry testEntry(int number = 1)
{
    HistoryEntry entry;
    entry.time = utcTimeText(sys_days{2026y / December / 12} + hours{17} + minutes{28} + seconds{number});
    entry.commandLine = "qorvanectl set x.dz-low=" + std::to_string(number);
    entry.stick = stickIdentity(testJoystick());
    entry.calibrated = true;
    entry.table = tableWithOutOfRangeBytes();
    entry.table[0] = static_cast<std::uint8_t>(number);
    return entry;
}

EnvironmentLookup environmentOf(std::map<std::string, std::string> variables)
{
    return [variables = std::move(variables)](const char *name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
}

QStringList fileNames(const fs::path &directory)
{
    QStringList names = QDir(QString::fromStdString(directory.string())).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

void writeText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// An entry's document with its "history" replaced.
std::string withHistory(const QJsonValue &history)
{
    QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(historyEntryDocument(testEntry(), testJoystick()))).object();
    document.insert(QStringLiteral("history"), history);
    return QJsonDocument(document).toJson().toStdString();
}

// An entry's document with one member of "history" replaced, or removed
// when `value` is undefined.
std::string withHistoryMember(const QString &key, const QJsonValue &value)
{
    QJsonObject history =
        QJsonDocument::fromJson(QByteArray::fromStdString(historyEntryDocument(testEntry(), testJoystick())))
            .object()
            .value(QStringLiteral("history"))
            .toObject();
    if (value.isUndefined())
        history.remove(key);
    else
        history.insert(key, value);
    return withHistory(history);
}

using Code = JoystickEmulator::Code;
using Codes = std::vector<std::uint16_t>;

const Codes kRead{Code::Prepare, Code::ReadParam};
const Codes kWriteAndReadBack{Code::Prepare, Code::ReadParam, Code::WriteParam, Code::Prepare, Code::ReadParam};

JoystickEmulator::Options startingWith(const ParamTable &table)
{
    JoystickEmulator::Options options;
    options.initial.table = table;
    return options;
}

// The entries the bench's qorvanectl kept for its joystick, newest first.
std::vector<HistoryEntry> keptEntries(CliBench &bench)
{
    const HistoryStore store(fs::path(bench.stateHome.path().toStdString()) / "qorvane" / "history",
                             stickIdentity(bench.backend.devices().front()));
    std::string problem;
    std::vector<HistoryEntry> entries;
    for (const StoredEntry &stored : store.entries(&problem)) {
        if (stored.entry)
            entries.push_back(*stored.entry);
    }
    return entries;
}

// The codes received since `before` of them.
Codes codesSince(const CliBench &bench, std::size_t before)
{
    const Codes codes = bench.codes();
    return Codes(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end());
}

QString profileFile(const QTemporaryDir &dir)
{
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
    // An entry is a profile that `load` reads, and gives back every byte,
    // those beyond the editors' range too.
    void entryRoundTrip()
    {
        const HistoryEntry entry = testEntry();
        const std::string document = historyEntryDocument(entry, testJoystick());

        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(document)).object();
        QCOMPARE(json.value(QStringLiteral("format")).toString(), QStringLiteral("qorvane-profile"));
        QCOMPARE(json.value(QStringLiteral("version")).toInt(), 1);
        QCOMPARE(json.value(QStringLiteral("joystick")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Qorvane Test Joystick"));
        const QJsonObject history = json.value(QStringLiteral("history")).toObject();
        QCOMPARE(history.value(QStringLiteral("time")).toString(), QStringLiteral("2026-12-12T17:28:01Z"));
        QCOMPARE(history.value(QStringLiteral("command")).toString(), QStringLiteral("qorvanectl set x.dz-low=1"));
        QCOMPARE(history.value(QStringLiteral("stick")).toString(), QStringLiteral("11c0:5606 Qorvane Test Joystick"));
        QCOMPARE(history.value(QStringLiteral("block")).toString(),
                 QStringLiteral("01ff06090c0f1215181b1e2124272a2d090a0b0008090ac8"));
        // The axes say what the window shows for those bytes.
        QCOMPARE(json.value(QStringLiteral("axes"))
                     .toObject()
                     .value(QStringLiteral("y"))
                     .toObject()
                     .value(QStringLiteral("dz-low"))
                     .toDouble(),
                 25.0);

        QVERIFY(readProfile(document).values);
        std::string problem;
        const std::optional<HistoryEntry> read = readHistoryEntry(document, &problem);
        QVERIFY2(read, problem.c_str());
        QCOMPARE(*read, entry);

        // An edited entry cannot put control characters on the terminal.
        const std::optional<HistoryEntry> edited = readHistoryEntry(
            withHistoryMember(QStringLiteral("command"), QStringLiteral("qorvanectl \u001b[2J")), &problem);
        QVERIFY2(edited, problem.c_str());
        QCOMPARE(edited->commandLine, std::string("qorvanectl ?[2J"));
    }

    void damagedEntries_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<QString>("problem");

        QTest::newRow("not JSON") << std::string("{\"format\": ") << "not valid JSON";
        QTest::newRow("empty file") << std::string() << "not valid JSON";
        QTest::newRow("a profile of save")
            << std::string(R"({"format": "qorvane-profile", "version": 1, "axes": {"x": {"dz-low": 2.5}}})")
            << "no \"history\" object";
        QTest::newRow("history not an object") << withHistory(3) << "no \"history\" object";
        QTest::newRow("no block") << withHistoryMember(QStringLiteral("block"), QJsonValue::Undefined)
                                  << "lacks one of time, command, stick and block";
        QTest::newRow("time a number") << withHistoryMember(QStringLiteral("time"), 3) << "lacks one of";
        QTest::newRow("block too short") << withHistoryMember(QStringLiteral("block"), QStringLiteral("01ff"))
                                         << "not 24 bytes in hexadecimal";
        QTest::newRow("block not hexadecimal") << withHistoryMember(
            QStringLiteral("block"), QStringLiteral("zzff06090c0f1215181b1e2124272a2d090a0b0008090ac8"))
                                               << "not 24 bytes in hexadecimal";
        // x.dz-low is 0.1 in the axes; a block saying 0.2 was edited.
        QTest::newRow("axes and block disagree") << withHistoryMember(
            QStringLiteral("block"), QStringLiteral("02ff06090c0f1215181b1e2124272a2d090a0b0008090ac8"))
                                                 << "axes do not show the bytes";
    }

    void damagedEntries()
    {
        QFETCH(std::string, text);
        QFETCH(QString, problem);
        std::string why;
        QVERIFY(!readHistoryEntry(text, &why));
        QVERIFY2(QString::fromStdString(why).contains(problem), why.c_str());
    }

    void timeAndCommandLine()
    {
        QCOMPARE(utcTimeText(system_clock::time_point{}), std::string("1970-01-01T00:00:00Z"));
        QCOMPARE(
            utcTimeText(sys_days{2024y / February / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{999}),
            std::string("2024-02-29T23:59:59Z"));

        QCOMPARE(commandLineText({"set", "x.dz-low=2.5", "--device", "/dev/hidraw3"}),
                 std::string("qorvanectl set x.dz-low=2.5 --device /dev/hidraw3"));
        QCOMPARE(commandLineText({"load", "my games/dcs.json"}), std::string("qorvanectl load 'my games/dcs.json'"));
        QCOMPARE(commandLineText({"load", "it's.json", ""}), std::string("qorvanectl load 'it'\\''s.json' ''"));
        QCOMPARE(commandLineText({"load", "$HOME/*.json"}), std::string("qorvanectl load '$HOME/*.json'"));
        QCOMPARE(commandLineText({"load", "a\nb\x1b[31m.json"}), std::string("qorvanectl load 'a?b?[31m.json'"));
    }

    void directory_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QStringList>("variables"); // NAME=value
        QTest::addColumn<QString>("directory");     // empty: none
        QTest::addColumn<QString>("problem");

        QTest::newRow("XDG_STATE_HOME") << false << QStringList{"XDG_STATE_HOME=/s", "HOME=/home/u"}
                                        << "/s/qorvane/history"
                                        << "";
        QTest::newRow("default under HOME")
            << false << QStringList{"HOME=/home/u"} << "/home/u/.local/state/qorvane/history"
            << "";
        QTest::newRow("empty XDG_STATE_HOME")
            << false << QStringList{"XDG_STATE_HOME=", "HOME=/home/u"} << "/home/u/.local/state/qorvane/history"
            << "";
        QTest::newRow("relative XDG_STATE_HOME is ignored")
            << false << QStringList{"XDG_STATE_HOME=state", "HOME=/home/u"} << "/home/u/.local/state/qorvane/history"
            << "";
        QTest::newRow("neither") << false << QStringList{"HOME="} << ""
                                 << "neither XDG_STATE_HOME nor HOME is set";
        QTest::newRow("Windows") << true << QStringList{"LOCALAPPDATA=/c/Users/u/AppData/Local", "HOME=/home/u"}
                                 << "/c/Users/u/AppData/Local/Qorvane/history"
                                 << "";
        QTest::newRow("Windows without LOCALAPPDATA") << true << QStringList{"HOME=/home/u"} << ""
                                                      << "LOCALAPPDATA is not set";
    }

    void directory()
    {
        QFETCH(bool, windows);
        QFETCH(QStringList, variables);
        QFETCH(QString, directory);
        QFETCH(QString, problem);
        std::map<std::string, std::string> environment;
        for (const QString &variable : variables) {
            const qsizetype equals = variable.indexOf('=');
            environment[variable.left(equals).toStdString()] = variable.mid(equals + 1).toStdString();
        }
        std::string why;
        const std::optional<fs::path> found =
            historyDirectory(environmentOf(environment), windows ? StateLayout::Windows : StateLayout::Xdg, &why);
        if (directory.isEmpty()) {
            QVERIFY(!found);
            QCOMPARE(QString::fromStdString(why), problem);
        } else {
            QVERIFY(found);
            QCOMPARE(QString::fromStdString(found->generic_string()), directory);
        }
    }

    // A stick is known by what stays while it is unplugged.
    void stickIdentities_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("folder");

        QTest::newRow("serial") << "0042"
                                << "1-2.3"
                                << "11c0:5606 serial 0042"
                                << "11c0_5606_serial_0042";
        QTest::newRow("port and name") << ""
                                       << "1-2.3"
                                       << "11c0:5606 port 1-2.3 Qorvane Test Joystick"
                                       << "11c0_5606_port_1-2.3_Qorvane_Test_Joystick";
        QTest::newRow("name alone") << ""
                                    << ""
                                    << "11c0:5606 Qorvane Test Joystick"
                                    << "11c0_5606_Qorvane_Test_Joystick";
        QTest::newRow("serial with a control character") << "AB\x1b/1"
                                                         << ""
                                                         << "11c0:5606 serial AB?/1"
                                                         << "11c0_5606_serial_AB__1";
    }

    void stickIdentities()
    {
        QFETCH(QString, serial);
        QFETCH(QString, port);
        QFETCH(QString, identity);
        QFETCH(QString, folder);
        HidDeviceInfo joystick = testJoystick();
        joystick.serialNumber = serial.toStdString();
        joystick.usbPort = port.toStdString();
        QCOMPARE(QString::fromStdString(stickIdentity(joystick)), identity);
        QCOMPARE(QString::fromStdString(HistoryStore("/h", stickIdentity(joystick)).directory().filename().string()),
                 folder);
    }

    // Each joystick its own folder, whose name any file system takes, however
    // long or odd the product name.
    void stickFolders()
    {
        QTemporaryDir root;
        const fs::path history = root.path().toStdString();
        QCOMPARE(HistoryStore(history, stickIdentity(testJoystick())).directory(),
                 history / "11c0_5606_Qorvane_Test_Joystick");

        HidDeviceInfo odd = testJoystick();
        odd.productName = std::string(300, 'x') + "/../\\:*?\"<>|\x01";
        HidDeviceInfo other = odd;
        other.productName += "2";
        const fs::path oddFolder = HistoryStore(history, stickIdentity(odd)).directory();
        const fs::path otherFolder = HistoryStore(history, stickIdentity(other)).directory();
        QVERIFY(oddFolder != otherFolder);
        for (const fs::path &folder : {oddFolder, otherFolder}) {
            QCOMPARE(folder.parent_path(), history);
            QVERIFY(folder.filename().string().size() <= 64);
            QVERIFY(folder.filename().string().find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.")
                    == std::string::npos);
        }
    }

    // The newest 100 stay; files that are not entries are not touched.
    void pruning()
    {
        QTemporaryDir root;
        const HistoryStore store(root.path().toStdString(), stickIdentity(testJoystick()));
        fs::create_directories(store.directory());
        writeText(store.directory() / "notes.txt", "mine");

        for (int number = 1; number <= 103; ++number)
            QCOMPARE(store.add(testEntry(number), testJoystick()), std::string());

        const QStringList files = fileNames(store.directory());
        QCOMPARE(files.size(), 101);
        QCOMPARE(files.first(), QStringLiteral("00000004-20261212T172804Z.json"));
        QCOMPARE(files.at(99), QStringLiteral("00000103-20261212T172943Z.json"));
        QCOMPARE(files.last(), QStringLiteral("notes.txt"));

        std::string problem;
        const std::vector<StoredEntry> entries = store.entries(&problem);
        QCOMPARE(problem, std::string());
        QCOMPARE(entries.size(), kKeptEntries);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QVERIFY2(entries[i].entry, entries[i].problem.c_str());
            QCOMPARE(*entries[i].entry, testEntry(static_cast<int>(103 - i)));
        }
    }

    // Entries come newest first by their number, whatever their times say
    // (a clock set back), and one that does not read is given with why.
    void storeListing()
    {
        QTemporaryDir root;
        const HistoryStore store(root.path().toStdString(), stickIdentity(testJoystick()));
        std::string problem;
        QVERIFY(store.entries(&problem).empty());
        QCOMPARE(problem, std::string());

        QCOMPARE(store.add(testEntry(50), testJoystick()), std::string());
        QCOMPARE(store.add(testEntry(10), testJoystick()), std::string());
        writeText(store.directory() / "00000003-damaged.json", "{\"format\": ");
        HistoryEntry foreign = testEntry(7);
        foreign.stick = "11c0:5606 Qorvane_Test Joystick";
        writeText(store.directory() / "00000004-foreign.json", historyEntryDocument(foreign, testJoystick()));

        const std::vector<StoredEntry> entries = store.entries(&problem);
        QCOMPARE(entries.size(), std::size_t(4));
        QCOMPARE(entries[0].file.filename().string(), std::string("00000004-foreign.json"));
        QVERIFY(!entries[0].entry);
        QVERIFY2(entries[0].problem.find("belongs to another joystick") != std::string::npos,
                 entries[0].problem.c_str());
        QCOMPARE(entries[1].file.filename().string(), std::string("00000003-damaged.json"));
        QVERIFY(!entries[1].entry);
        QVERIFY2(entries[1].problem.find("not valid JSON") != std::string::npos, entries[1].problem.c_str());
        QCOMPARE(entries[2].entry, std::optional<HistoryEntry>(testEntry(10)));
        QCOMPARE(entries[3].entry, std::optional<HistoryEntry>(testEntry(50)));

        // The next entry comes after the highest number, damaged or not.
        QCOMPARE(store.add(testEntry(1), testJoystick()), std::string());
        QVERIFY(fs::exists(store.directory() / "00000005-20261212T172801Z.json"));
    }

    // A history that cannot be written says where and why, and leaves
    // nothing behind. (Tests may run as root, whom permissions do not stop,
    // so the way is blocked by a file where a folder should be.)
    void notWritable_data()
    {
        QTest::addColumn<QString>("blockedBy");
        QTest::newRow("state folder is a file") << "history";
        QTest::newRow("joystick's folder is a file") << "history/11c0_5606_Qorvane_Test_Joystick";
    }

    void notWritable()
    {
        QFETCH(QString, blockedBy);
        QTemporaryDir root;
        const fs::path base = root.path().toStdString();
        fs::create_directories((base / blockedBy.toStdString()).parent_path());
        writeText(base / blockedBy.toStdString(), "not a folder");
        const HistoryStore store(base / "history", stickIdentity(testJoystick()));

        const std::string problem = store.add(testEntry(), testJoystick());
        QVERIFY(!problem.empty());
        QVERIFY2(problem.find(store.directory().string()) != std::string::npos, problem.c_str());
        QVERIFY2(problem.find("Not a directory") != std::string::npos
                     || problem.find("File exists") != std::string::npos,
                 problem.c_str());
    }

    // set, then undo twice: the first undo brings back the bytes set
    // overwrote, those beyond the editors' range too; the second returns to
    // what set wrote. Each write, the undos too, keeps an entry first.
    void setThenUndoTwice()
    {
        CliBench bench(startingWith(tableWithOutOfRangeBytes()));
        const ParamTable before = bench.emulator.block().table;
        QCOMPARE(bench.run({"set", "x.dz-low=4.2", "slot3.resolution=9"}).exitCode, 0);
        const ParamTable afterSet = bench.emulator.block().table;
        QVERIFY(afterSet != before);

        std::size_t sent = bench.codes().size();
        const CliRun undo = bench.run({"undo"});
        QCOMPARE(undo.exitCode, 0);
        QCOMPARE(bench.emulator.block().table, before);
        QCOMPARE(codesSince(bench, sent), kWriteAndReadBack);
        QVERIFY2(undo.err.contains(QStringLiteral(
                     "putting back what the joystick held before \"qorvanectl set x.dz-low=4.2 slot3.resolution=9\" "
                     "at 2027-01-15T08:00:00Z\n")),
                 qPrintable(undo.err));
        QCOMPARE(undo.out, QStringLiteral("value             now      new\n"
                                          "x.dz-low          4.2  ->  0.0\n"
                                          "slot3.resolution    9  ->    8\n"));
        QVERIFY(undo.err.contains(QStringLiteral("read them back: 2 changed")));

        sent = bench.codes().size();
        QCOMPARE(bench.run({"undo"}).exitCode, 0);
        QCOMPARE(bench.emulator.block().table, afterSet);
        QCOMPARE(codesSince(bench, sent), kWriteAndReadBack);

        const std::vector<HistoryEntry> entries = keptEntries(bench);
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries[0].commandLine, std::string("qorvanectl undo"));
        QCOMPARE(entries[0].table, before);
        QCOMPARE(entries[1].commandLine, std::string("qorvanectl undo"));
        QCOMPARE(entries[1].table, afterSet);
        QCOMPARE(entries[2].table, before);
        QCOMPARE(entries[2].time, std::string("2027-01-15T08:00:00Z"));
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
        QTest::newRow("set writing nothing new") << Words{"set", "x.dz-low=2.3"} << QStringList{} << true;
        QTest::newRow("QORVANE_NO_HISTORY=0")
            << Words{"set", "x.dz-low=4.2"} << QStringList{"QORVANE_NO_HISTORY=0"} << true;
        QTest::newRow("set --dry-run") << Words{"set", "--dry-run", "x.dz-low=4.2"} << QStringList{} << false;
        QTest::newRow("load --dry-run") << Words{"load", "--dry-run", "PROFILE"} << QStringList{} << false;
        QTest::newRow("show") << Words{"show"} << QStringList{} << false;
        QTest::newRow("save") << Words{"save", "SAVED"} << QStringList{} << false;
        QTest::newRow("bootloader") << Words{"bootloader", "--yes"} << QStringList{} << false;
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
        for (const QString &variable : environment)
            bench.environment[variable.section('=', 0, 0).toStdString()] = variable.section('=', 1).toStdString();

        const CliRun run = bench.run(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const std::vector<HistoryEntry> entries = keptEntries(bench);
        if (!kept) {
            QVERIFY(entries.empty());
            return;
        }
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].table, JoystickEmulator::userBlock().table);
        QCOMPARE(entries[0].calibrated, true);
        QCOMPARE(entries[0].stick, std::string("11c0:5606 Qorvane Test Joystick"));
        QCOMPARE(entries[0].commandLine, commandLineText(arguments));
    }

    // defaults reads the block for the history before it restores; without
    // a history it sends what the window's Default does.
    void defaultsFrames()
    {
        CliBench bench;
        QCOMPARE(bench.run({"defaults"}).exitCode, 0);
        QCOMPARE(bench.codes(),
                 (Codes{Code::Prepare, Code::ReadParam, Code::Defaults, Code::Prepare, Code::ReadParam}));

        CliBench without;
        QCOMPARE(without.run({"--no-history", "defaults"}).exitCode, 0);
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
        const QString blocked =
            QStringLiteral("/blocked/qorvane/history/11c0_5606_Qorvane_Test_Joystick: Not a directory");
        QTest::newRow("set") << Words{"set", "x.dz-low=4.2"} << false << blocked;
        QTest::newRow("load") << Words{"load", "PROFILE"} << false << blocked;
        QTest::newRow("defaults") << Words{"defaults"} << false << blocked;
        QTest::newRow("undo") << Words{"undo"} << false << blocked;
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
            bench.environment.clear();
        } else {
            writeText(files.filePath(QStringLiteral("blocked")).toStdString(), "a file where a folder should be");
            bench.environment["XDG_STATE_HOME"] = files.filePath(QStringLiteral("blocked")).toStdString();
            message.prepend(files.path());
        }

        const CliRun run = bench.run(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("nothing was written to the joystick")), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("QORVANE_NO_HISTORY=1")));
        QVERIFY(bench.codes().empty());
        QCOMPARE(bench.emulator.block().table, JoystickEmulator::userBlock().table);

        // Turned off, the history is not needed.
        if (arguments.front() != "undo") {
            bench.environment["QORVANE_NO_HISTORY"] = "1";
            const CliRun without = bench.run(arguments);
            QVERIFY2(without.exitCode == 0, qPrintable(without.err));
        }
    }

    // Each stick keeps its own history under its serial number, which
    // outlives its node: undo puts back what that stick held, after it was
    // plugged in again, and leaves its twin alone.
    void historyPerStick()
    {
        CliBench bench({}, false);
        bench.joystick.setSerialAndPort("QS-A", "1-2");
        bench.joystick.plug();
        JoystickEmulator second(startingWith(JoystickEmulator::userBlock().table));
        EmulatedJoystick secondJoystick(bench.backend, second);
        secondJoystick.setSerialAndPort("QS-B", "1-3");
        secondJoystick.plug();

        QCOMPARE(bench.run({"--device", "QS-A", "set", "x.dz-low=7"}).exitCode, 0);
        QCOMPARE(bench.run({"--device", "QS-B", "set", "x.dz-low=9"}).exitCode, 0);
        const std::string firstNode = bench.backend.devices().front().path;
        bench.joystick.unplug();
        bench.joystick.plug();
        QVERIFY(bench.backend.devices().back().path != firstNode);

        const CliRun undo = bench.run({"--device", "QS-A", "undo"});
        QVERIFY2(undo.exitCode == 0, qPrintable(undo.err));
        QCOMPARE(bench.emulator.block().table, JoystickEmulator::defaultBlock().table);
        QCOMPARE(int(second.block().table[0]), 90);

        const CliRun history = bench.run({"--device", "QS-B", "history"});
        QCOMPARE(history.exitCode, 0);
        const QStringList lines = history.out.split('\n', Qt::SkipEmptyParts);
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
        QVERIFY(bench.codes().empty());
        QVERIFY(keptEntries(bench).empty());

        const CliRun history = bench.run({"history", "--json"});
        QCOMPARE(history.exitCode, 0);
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
        QCOMPARE(codesSince(bench, sent), kRead);
        QCOMPARE(keptEntries(bench).size(), std::size_t(1));
    }

    // An entry that does not read is skipped with a warning naming it; undo
    // puts back the newest one that does.
    void undoSkipsDamagedEntries()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        QCOMPARE(bench.run({"set", "x.dz-low=4.2"}).exitCode, 0);
        QCOMPARE(bench.run({"set", "x.dz-low=5.5"}).exitCode, 0);
        const fs::path folder =
            fs::path(bench.stateHome.path().toStdString()) / "qorvane" / "history" / "11c0_5606_Qorvane_Test_Joystick";
        const fs::path damaged = folder / "00000002-20270115T080100Z.json";
        QVERIFY(fs::exists(damaged));
        writeText(damaged, "{\"format\": \"qorvane-profile\", ");

        const CliRun run = bench.run({"undo"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("qorvanectl: warning: skipped %1 in the history: not valid JSON")
                                      .arg(QString::fromStdString(damaged.string()))),
                 qPrintable(run.err));
        QCOMPARE(bench.emulator.block().table, JoystickEmulator::userBlock().table);
    }

    // history: newest first, each entry with what its command changed, up
    // to what the joystick holds now.
    void historyCommand()
    {
        QTemporaryDir files;
        CliBench bench(startingWith(JoystickEmulator::userBlock().table));
        QCOMPARE(bench.run({"load", profileFile(files).toStdString()}).exitCode, 0);
        QCOMPARE(bench.run({"set", "x.dz-low=4.2", "y.dz-low=1", "twist.dz-low=1", "x.resolution=12"}).exitCode, 0);
        QCOMPARE(bench.run({"defaults"}).exitCode, 0);

        const CliRun text = bench.run({"history"});
        QCOMPARE(text.exitCode, 0);
        const QString load = QStringLiteral("qorvanectl load ") + profileFile(files);
        const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(QStringLiteral("time                  command")), qPrintable(text.out));
        QVERIFY2(lines[1].startsWith(QStringLiteral("2027-01-15T08:02:00Z  qorvanectl defaults ")),
                 qPrintable(text.out));
        QVERIFY2(lines[1].endsWith(
                     QStringLiteral(" x.dz-low 4.2 -> 0.2, x.dz-high 3.0 -> 0.5, x.resolution 12 -> 10 and 20 more")),
                 qPrintable(text.out));
        QVERIFY(lines[2].endsWith(
            QStringLiteral(" x.dz-low 2.3 -> 4.2, x.resolution 8 -> 12, y.dz-low 0.0 -> 1.0 and 1 more")));
        QVERIFY(lines[3].startsWith(QStringLiteral("2027-01-15T08:00:00Z  ") + load));
        QVERIFY(lines[3].endsWith(QStringLiteral(" rudder.dz-high 3.4 -> 7.5")));

        const CliRun json = bench.run({"history", "--json"});
        QCOMPARE(json.exitCode, 0);
        const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].toObject().value(QStringLiteral("command")).toString(), QStringLiteral("qorvanectl defaults"));
        QCOMPARE(list[0].toObject().value(QStringLiteral("changes")).toArray().size(), 23);
        const QJsonObject loaded = list[2].toObject();
        QCOMPARE(loaded.value(QStringLiteral("time")).toString(), QStringLiteral("2027-01-15T08:00:00Z"));
        QCOMPARE(loaded.value(QStringLiteral("command")).toString(), load);
        QVERIFY(QFile::exists(loaded.value(QStringLiteral("file")).toString()));
        QCOMPARE(loaded.value(QStringLiteral("changes")).toArray(),
                 QJsonArray({QJsonObject{{"value", "rudder.dz-high"}, {"before", 3.4}, {"after", 7.5}}}));
    }
};

QTEST_GUILESS_MAIN(TestCliHistory)
#include "tst_clihistory.moc"
