// The history Qorvane's programs keep of what they overwrote, in the
// profile library: the entry format, where the history lives, the folders
// of the sticks, pruning and a history that cannot be written.
#include "HeldBlock.h"
#include "HidBackend.h"
#include "HistoryEntry.h"
#include "HistoryKeeper.h"
#include "HistoryStore.h"
#include "ParamTables.h"
#include "PlainText.h"
#include "ProfileFormat.h"
#include "StickIdentity.h"

#include <QDir>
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

HistoryEntry testEntry(int number = 1)
{
    HistoryEntry entry;
    entry.time = utcTimeText(sys_days{2026y / December / 12} + hours{17} + minutes{28} + seconds{number});
    entry.command = "qorvanectl set x.dz-low=" + std::to_string(number);
    entry.stick = stickIdentity(testJoystick());
    entry.calibrated = true;
    ParamTable table = tableWithOutOfRangeBytes();
    table[0] = static_cast<std::uint8_t>(number);
    entry.before = StickBlock{table};
    table[0] = static_cast<std::uint8_t>(number + 1);
    entry.written = StickBlock{table};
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

HistoryStore storeOf(const HistoryKeeper &keeper)
{
    FileProblem problem;
    return *keeper.storeOf(testJoystick(), &problem);
}

// Newest first; every file reads.
std::vector<HistoryEntry> entriesOf(const HistoryKeeper &keeper)
{
    FileProblem problem;
    std::vector<HistoryEntry> entries;
    for (const StoredEntry &stored : storeOf(keeper).entries(&problem)) {
        if (stored.entry)
            entries.push_back(*stored.entry);
    }
    return entries;
}

// Begins `entry` and ends it with `outcome`; false when it could not be begun.
bool keptAs(const HistoryKeeper &keeper, const HistoryEntry &entry, FrameOutcome outcome)
{
    FileProblem problem;
    const std::optional<PendingEntry> pending = keeper.begin(testJoystick(), entry, &problem);
    if (pending)
        pending->end(outcome);
    return pending.has_value();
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

} // namespace

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(FrameOutcome)

class TestHistoryStore : public QObject {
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
        QCOMPARE(history.value(QStringLiteral("written")).toString(),
                 QStringLiteral("02ff06090c0f1215181b1e2124272a2d090a0b0008090ac8"));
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
        QCOMPARE(edited->command, std::string("qorvanectl ?[2J"));
    }

    // Either block may be the stick's own defaults, whose bytes no one read;
    // an entry of an earlier version says nothing of what was written.
    void blocksRoundTrip_data()
    {
        QTest::addColumn<bool>("beforeDefaults");
        QTest::addColumn<int>("written"); // 0 none, 1 bytes, 2 the defaults, 3 bytes not confirmed
        QTest::newRow("a Default over known bytes") << false << 2;
        QTest::newRow("a Write over the defaults") << true << 1;
        QTest::newRow("the defaults restored over the defaults") << true << 2;
        QTest::newRow("an entry of an earlier version") << false << 0;
        QTest::newRow("a write not confirmed yet") << false << 3;
    }

    void blocksRoundTrip()
    {
        QFETCH(bool, beforeDefaults);
        QFETCH(int, written);
        HistoryEntry entry = testEntry();
        if (beforeDefaults)
            entry.before = StickBlock::defaults();
        if (written == 0)
            entry.written.reset();
        else if (written == 2)
            entry.written = StickBlock::defaults();
        entry.unconfirmed = written == 3;
        const std::string document = historyEntryDocument(entry, testJoystick());

        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(document)).object();
        const QJsonObject history = json.value(QStringLiteral("history")).toObject();
        if (beforeDefaults) {
            QCOMPARE(history.value(QStringLiteral("block")).toString(), QStringLiteral("defaults"));
            // A profile that changes nothing: no value of the defaults is known.
            QCOMPARE(json.value(QStringLiteral("axes")).toObject(), QJsonObject());
        }
        QCOMPARE(history.contains(QStringLiteral("written")), written != 0);
        QCOMPARE(history.value(QStringLiteral("unconfirmed")).toBool(), written == 3);
        QCOMPARE(history.contains(QStringLiteral("unconfirmed")), written == 3);
        std::string problem;
        const std::optional<HistoryEntry> read = readHistoryEntry(document, &problem);
        QVERIFY2(read, problem.c_str());
        QCOMPARE(*read, entry);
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
                                         << "neither 24 bytes in hexadecimal";
        QTest::newRow("block not hexadecimal") << withHistoryMember(
            QStringLiteral("block"), QStringLiteral("zzff06090c0f1215181b1e2124272a2d090a0b0008090ac8"))
                                               << "neither 24 bytes in hexadecimal";
        QTest::newRow("written not a block")
            << withHistoryMember(QStringLiteral("written"), QStringLiteral("all")) << "its \"written\" is neither";
        QTest::newRow("written a number")
            << withHistoryMember(QStringLiteral("written"), 7) << "its \"written\" is neither";
        QTest::newRow("unconfirmed a word") << withHistoryMember(QStringLiteral("unconfirmed"), QStringLiteral("yes"))
                                            << "its \"unconfirmed\" is neither true nor false";
        // The axes show values, which the stick's defaults have none of.
        QTest::newRow("defaults with axes")
            << withHistoryMember(QStringLiteral("block"), QStringLiteral("defaults")) << "axes do not show the bytes";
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

    void utcTime()
    {
        QCOMPARE(utcTimeText(system_clock::time_point{}), std::string("1970-01-01T00:00:00Z"));
        QCOMPARE(
            utcTimeText(sys_days{2024y / February / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{999}),
            std::string("2024-02-29T23:59:59Z"));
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

        FileProblem problem;
        for (int number = 1; number <= 103; ++number)
            QCOMPARE(store.add(testEntry(number), testJoystick(), &problem), std::uint64_t(number));

        const QStringList files = fileNames(store.directory());
        QCOMPARE(files.size(), 101);
        QCOMPARE(files.first(), QStringLiteral("00000004-20261212T172804Z.json"));
        QCOMPARE(files.at(99), QStringLiteral("00000103-20261212T172943Z.json"));
        QCOMPARE(files.last(), QStringLiteral("notes.txt"));

        const std::vector<StoredEntry> entries = store.entries(&problem);
        QVERIFY(!problem);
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
        FileProblem problem;
        QVERIFY(store.entries(&problem).empty());
        QVERIFY(!problem);
        QCOMPARE(store.newestSequence(), std::uint64_t(0));

        QCOMPARE(store.add(testEntry(50), testJoystick(), &problem), std::uint64_t(1));
        QCOMPARE(store.add(testEntry(10), testJoystick(), &problem), std::uint64_t(2));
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
        QCOMPARE(store.add(testEntry(1), testJoystick(), &problem), std::uint64_t(5));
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

        FileProblem problem;
        QCOMPARE(store.add(testEntry(), testJoystick(), &problem), std::uint64_t(0));
        QVERIFY(problem);
        const std::string &message = problem.message;
        QVERIFY2(message.find(store.directory().string()) != std::string::npos, message.c_str());
        QVERIFY2(message.find("Not a directory") != std::string::npos
                     || message.find("File exists") != std::string::npos,
                 message.c_str());
    }

    // What a program that writes without reading knows the joystick holds:
    // what it learnt, unless the newest entry was made since and says what
    // its command wrote. One that does not say leaves nothing known.
    void heldBlock_data()
    {
        QTest::addColumn<bool>("learnt");
        QTest::addColumn<int>("newest"); // sequence of the newest entry; 0: none
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("held"); // "learnt", "written", "defaults", "" (nothing known)

        QTest::newRow("nothing learnt this connection") << false << 0 << ""
                                                        << "";
        QTest::newRow("no entry") << true << 0 << ""
                                  << "learnt";
        QTest::newRow("newest entry older than the learning") << true << 7 << "written"
                                                              << "learnt";
        QTest::newRow("another program wrote since") << true << 8 << "written"
                                                     << "written";
        QTest::newRow("another program restored the defaults since") << true << 8 << "defaults"
                                                                     << "defaults";
        QTest::newRow("an entry of an earlier version since") << true << 8 << "earlier"
                                                              << "";
        QTest::newRow("a damaged entry since") << true << 8 << "damaged"
                                               << "";
        QTest::newRow("an unconfirmed write since") << true << 8 << "unconfirmed"
                                                    << "";
    }

    void heldBlock()
    {
        QFETCH(bool, learnt);
        QFETCH(int, newest);
        QFETCH(QString, entry);
        QFETCH(QString, held);

        HeldBlock block;
        ParamTable read{};
        read.fill(1);
        if (learnt)
            block.learn(StickBlock{read}, true, 7);
        std::optional<StoredEntry> stored;
        if (newest != 0) {
            stored = StoredEntry{static_cast<std::uint64_t>(newest), "entry.json", testEntry(), {}};
            if (entry == QLatin1String("defaults"))
                stored->entry->written = StickBlock::defaults();
            else if (entry == QLatin1String("earlier"))
                stored->entry->written.reset();
            else if (entry == QLatin1String("damaged"))
                stored->entry.reset();
            else if (entry == QLatin1String("unconfirmed"))
                stored->entry->unconfirmed = true;
        }

        const std::optional<HeldBlock::Held> now = block.now(stored);
        if (held.isEmpty()) {
            QVERIFY(!now);
            return;
        }
        QVERIFY(now);
        if (held == QLatin1String("learnt"))
            QCOMPARE(now->block, StickBlock{read});
        else if (held == QLatin1String("written"))
            QCOMPARE(now->block, testEntry().written.value());
        else
            QCOMPARE(now->block, StickBlock::defaults());
    }

    // An entry begun before its frame stands when the joystick took the
    // frame, goes when it refused it, and waits, marked, when the joystick
    // left with the frame under way.
    void pendingEntry_data()
    {
        QTest::addColumn<FrameOutcome>("outcome");
        QTest::addColumn<int>("kept");         // entries left
        QTest::addColumn<bool>("unconfirmed"); // the newest one's mark
        QTest::newRow("accepted") << FrameOutcome::Accepted << 2 << false;
        QTest::newRow("refused") << FrameOutcome::Refused << 1 << false;
        QTest::newRow("unknown") << FrameOutcome::Unknown << 2 << true;
    }

    void pendingEntry()
    {
        QFETCH(FrameOutcome, outcome);
        QFETCH(int, kept);
        QFETCH(bool, unconfirmed);

        const QTemporaryDir state;
        const HistoryKeeper keeper({environmentOf({{"XDG_STATE_HOME", state.path().toStdString()}}),
                                    [] { return sys_days{2027y / January / 15} + hours{8}; }},
                                   false);
        FileProblem problem;
        QVERIFY(keptAs(keeper, testEntry(1), FrameOutcome::Accepted));
        const std::optional<PendingEntry> pending = keeper.begin(testJoystick(), testEntry(2), &problem);
        QVERIFY2(pending, problem.message.c_str());
        QCOMPARE(pending->sequence(), std::uint64_t(2));
        // Marked from the start: a program that dies before the frame's
        // outcome leaves it for the next read to settle.
        QCOMPARE(entriesOf(keeper).size(), std::size_t(2));
        QVERIFY(entriesOf(keeper).front().unconfirmed);

        pending->end(outcome);
        const std::vector<HistoryEntry> entries = entriesOf(keeper);
        QCOMPARE(int(entries.size()), kept); // never none
        QCOMPARE(entries.front().unconfirmed, unconfirmed);
        QCOMPARE(entries.back().command, testEntry(1).command);
        // What the refused frame's entry was numbered is free again.
        if (outcome == FrameOutcome::Refused) {
            QVERIFY(keptAs(keeper, testEntry(3), FrameOutcome::Accepted));
            QCOMPARE(storeOf(keeper).newestSequence(), std::uint64_t(2));
        }
    }

    // Whether an unconfirmed write took, from what the joystick held next.
    void writeTookEffect_data()
    {
        QTest::addColumn<QString>("written"); // "A" bytes, "defaults"
        QTest::addColumn<QString>("before");  // "B" bytes, "defaults"
        QTest::addColumn<QString>("after");   // "A", "B", "C", "defaults"
        QTest::addColumn<int>("took");        // 1 yes, 0 no, -1 cannot tell

        QTest::newRow("holds what was written") << "A"
                                                << "B"
                                                << "A" << 1;
        QTest::newRow("holds what it held before") << "A"
                                                   << "B"
                                                   << "B" << 0;
        QTest::newRow("holds something else") << "A"
                                              << "B"
                                              << "C" << 0;
        QTest::newRow("the defaults next, whose bytes no one knows") << "A"
                                                                     << "B"
                                                                     << "defaults" << -1;
        QTest::newRow("defaults: the block changed") << "defaults"
                                                     << "B"
                                                     << "C" << 1;
        QTest::newRow("defaults: the block stayed") << "defaults"
                                                    << "B"
                                                    << "B" << 0;
        QTest::newRow("defaults over the defaults") << "defaults"
                                                    << "defaults"
                                                    << "C" << -1;
    }

    void writeTookEffect()
    {
        QFETCH(QString, written);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, took);

        const auto block = [](const QString &name) {
            if (name == QLatin1String("defaults"))
                return StickBlock::defaults();
            ParamTable table{};
            table.fill(static_cast<std::uint8_t>(name.at(0).toLatin1()));
            return StickBlock{table};
        };
        HistoryEntry entry = testEntry();
        entry.written = block(written);
        entry.before = block(before);
        const std::optional<bool> result = ::writeTookEffect(entry, block(after));
        QCOMPARE(result.has_value(), took >= 0);
        if (result)
            QCOMPARE(*result, took == 1);

        entry.written.reset(); // an entry of an earlier version never says
        QVERIFY(!::writeTookEffect(entry, block(after)));
    }

    // The read after a joystick came back settles the unconfirmed entries
    // above the newest confirmed one: the newest by what the joystick
    // holds, an older one by what the next entry found. The confirmed one
    // ends it: what is left unconfirmed below it (a settle that could not
    // change the file) stays so, unread.
    void settle()
    {
        const QTemporaryDir state;
        const HistoryKeeper keeper({environmentOf({{"XDG_STATE_HOME", state.path().toStdString()}}),
                                    [] { return sys_days{2027y / January / 15} + hours{8}; }},
                                   false);
        // 1 is left, below 2, which is confirmed; 3 did not take (4 found
        // what 2 wrote); 4 took (the joystick holds what it wrote).
        const auto entry = [](int number, int before, int written) {
            HistoryEntry made = testEntry(number);
            ParamTable table{};
            table.fill(static_cast<std::uint8_t>(before));
            made.before = StickBlock{table};
            table.fill(static_cast<std::uint8_t>(written));
            made.written = StickBlock{table};
            return made;
        };
        QVERIFY(keptAs(keeper, entry(1, 10, 11), FrameOutcome::Unknown));
        QVERIFY(keptAs(keeper, entry(2, 11, 12), FrameOutcome::Accepted));
        QVERIFY(keptAs(keeper, entry(3, 12, 13), FrameOutcome::Unknown));
        QVERIFY(keptAs(keeper, entry(4, 12, 14), FrameOutcome::Unknown));
        QVERIFY(keeper.awaitsSettling(testJoystick()));
        ParamTable now{};
        now.fill(14);
        QVERIFY(!keeper.settle(testJoystick(), now));
        QVERIFY(!keeper.awaitsSettling(testJoystick()));

        QStringList settled;
        for (const HistoryEntry &kept : entriesOf(keeper))
            settled << QString::fromStdString(kept.command) + (kept.unconfirmed ? " (unconfirmed)" : "");
        QCOMPARE(settled,
                 QStringList({QStringLiteral("qorvanectl set x.dz-low=4"), QStringLiteral("qorvanectl set x.dz-low=2"),
                              QStringLiteral("qorvanectl set x.dz-low=1 (unconfirmed)")}));
    }
};

QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
