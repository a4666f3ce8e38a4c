// qorvanectl's commands against the emulated joystick: what they print,
// their exit codes, and the frames and pauses that reached the joystick.
#include "CliBench.h"
#include "StickTurn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <numeric>
#include <utility>

namespace {

using Code = JoystickEmulator::Code;
using Codes = std::vector<std::uint16_t>;

// Bytes the window's editors cannot show: they show the ends of the range.
JoystickEmulator::ParamBlock outOfRangeBlock()
{
    // The table holds three rows of eight axes, indexed row * 8 + axis: dz-low from 0, dz-high
    // from 8, resolution from 16. Deadzone bytes count tenths, so 23 is 2.3 and 250 is the top,
    // 25.0; a resolution byte is the number itself, 8 to 12.
    JoystickEmulator::ParamBlock block = JoystickEmulator::userBlock();
    block.table[1] = 255;      // y.dz-low shows 25.0
    block.table[8 + 2] = 251;  // twist.dz-high shows 25.0
    block.table[16 + 3] = 0;   // slot3.resolution shows 8
    block.table[16 + 7] = 200; // right-brake.resolution shows 12
    // With the flags at zero the block reads as not calibrated, where userBlock() prints
    // "calibrated: yes".
    block.flags = 0;
    return block;
}

// Bench options with this block already in the joystick before the first run; the other options
// keep their defaults.
JoystickEmulator::Options startingWith(const JoystickEmulator::ParamBlock &block)
{
    JoystickEmulator::Options options;
    options.initial = block;
    return options;
}

// What show prints for userBlock(), compared whole, so the column widths and the trailing newline
// count too. The deadzone figures are the block's bytes divided by ten: byte 23 in slot 0 is x's
// 2.3.
const char *const kUserTable = R"(joystick:   Qorvane Test Joystick (11c0:5606) at /dev/memhid1
calibrated: yes

axis         dz-low  dz-high  resolution
x               2.3      3.0           8
y               0.0      3.1          12
twist           1.7      3.2          11
slot3           0.9      1.7          10
throttle       25.0      3.3           9
rudder          0.5      3.4          12
left-brake      1.2      3.5           8
right-brake     4.0      3.6          10
)";

// The profile of userBlock(), used in both directions: as the exact text that show --json and save
// must produce, and as the input that load reads back. Key order, indentation and the single
// decimal, as in 0.0 and 25.0, are therefore part of the expectation. A change to userBlock() has
// to be repeated here and in kUserTable.
const char *const kUserProfile = R"({
  "format": "qorvane-profile",
  "version": 1,
  "joystick": {
    "name": "Qorvane Test Joystick",
    "vendor": "11c0",
    "product": "5606"
  },
  "calibrated": true,
  "axes": {
    "x": {
      "dz-low": 2.3,
      "dz-high": 3.0,
      "resolution": 8
    },
    "y": {
      "dz-low": 0.0,
      "dz-high": 3.1,
      "resolution": 12
    },
    "twist": {
      "dz-low": 1.7,
      "dz-high": 3.2,
      "resolution": 11
    },
    "slot3": {
      "dz-low": 0.9,
      "dz-high": 1.7,
      "resolution": 10
    },
    "throttle": {
      "dz-low": 25.0,
      "dz-high": 3.3,
      "resolution": 9
    },
    "rudder": {
      "dz-low": 0.5,
      "dz-high": 3.4,
      "resolution": 12
    },
    "left-brake": {
      "dz-low": 1.2,
      "dz-high": 3.5,
      "resolution": 8
    },
    "right-brake": {
      "dz-low": 4.0,
      "dz-high": 3.6,
      "resolution": 10
    }
  }
}
)";

// One read of the block as the emulator records it. The fetch that follows ReadParam carries no
// command code, so a read whose fetch fails leaves these same two codes.
const Codes kRead{Code::Prepare, Code::ReadParam};
// A change is a read, a write and a second read. The first read supplies the bytes that the
// command leaves alone, since WriteParam is expected to preserve the rest of the table; the second
// shows what the joystick really kept. No second Prepare comes between the first read and the
// write.
const Codes kWriteAndReadBack{Code::Prepare, Code::ReadParam, Code::WriteParam, Code::Prepare, Code::ReadParam};

// A file that cannot be opened gives a text naming its path instead of an empty string, so the
// caller's comparison fails with the reason in view.
std::string readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot open " + path.toStdString() + ")";
    return file.readAll().toStdString();
}

// Replaces any earlier contents. Binary mode keeps the bytes as given, and the temporary stream
// closes at the end of the statement, so the file is complete before a command goes on to read it.
void writeFile(const QString &path, const std::string &content)
{
    std::ofstream(path.toStdString(), std::ios::binary) << content;
}

} // namespace

class TestCliCommands : public QObject {
    Q_OBJECT
private slots:
    void showTable()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        const CliRun run = bench.run({"show"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString::fromLatin1(kUserTable));
        QVERIFY(run.err.isEmpty());
        // As the window reads on connection: prepare after 5 ms, the read
        // request, 10 ms for the joystick, the fetch.
        QCOMPARE(bench.codes(), kRead);
        // The pauses are recorded by the bench, not slept, so their exact values can be checked
        // without the test taking that long.
        QCOMPARE(bench.pauses, (std::vector<int>{5, 10}));
        QVERIFY(bench.emulator.violations().empty());
    }

    // The expected text is the one saveThenLoad() finds in the saved file, which holds show --json
    // and save to the same bytes.
    void showJson()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        const CliRun run = bench.run({"show", "--json"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString::fromLatin1(kUserProfile));
        QCOMPARE(bench.codes(), kRead);
    }

    // What the window's editors would show, not the raw bytes.
    void valuesOutsideTheEditorsRange()
    {
        CliBench bench(startingWith(outOfRangeBlock()));
        const CliRun table = bench.run({"show"});
        QCOMPARE(table.exitCode, 0);
        QVERIFY(table.out.contains(QStringLiteral("calibrated: no\n")));
        // Byte 255 would be 25.5 but is shown as 25.0, while the row's other two values come
        // through unchanged. The leading newline ties the match to the start of a row.
        QVERIFY2(table.out.contains(QStringLiteral("\ny              25.0      3.1          12\n")),
                 qPrintable(table.out));
        QVERIFY(table.out.contains(QStringLiteral("\ntwist           1.7     25.0          11\n")));
        QVERIFY(table.out.contains(QStringLiteral("\nslot3           0.9      1.7           8\n")));
        QVERIFY(table.out.contains(QStringLiteral("\nright-brake     4.0      3.6          12\n")));

        // The JSON goes through the same limits as the table: 255 becomes 25.0 and a resolution of
        // 0 becomes 8.
        const CliRun json = bench.run({"show", "--json"});
        QVERIFY(json.out.contains(QStringLiteral("\"calibrated\": false")));
        QVERIFY(json.out.contains(QStringLiteral("\"y\": {\n      \"dz-low\": 25.0,")));
        QVERIFY(json.out.contains(
            QStringLiteral("\"slot3\": {\n      \"dz-low\": 0.9,\n      \"dz-high\": 1.7,\n      \"resolution\": 8")));
    }

    // show -> save -> edit -> load: the joystick ends up with exactly the
    // edited values, the rest as saved.
    void saveThenLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backup.json"));
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        const CliRun save = bench.run({"save", path.toStdString()});
        QCOMPARE(save.exitCode, 0);
        // The confirmation goes to the error stream; standard output stays empty because the
        // profile went to the file.
        QVERIFY(save.out.isEmpty());
        QVERIFY(save.err.contains(QStringLiteral("saved")));
        QCOMPARE(readAll(path), std::string(kUserProfile));
        QCOMPARE(bench.codes(), kRead);
        // Hidden files are listed as well, so a temporary file left beside the backup would fail
        // the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.json")});

        // The joystick forgets everything; the backup, edited, brings it back.
        bench.emulator.setBlock(JoystickEmulator::defaultBlock());
        std::string edited = kUserProfile;
        // x is the first axis in the profile, so the first match is its dz-low; 13 is the length
        // of the text being replaced. The new value has two decimals on purpose, to go through the
        // rounding to tenths.
        edited.replace(edited.find("\"dz-low\": 2.3"), 13, "\"dz-low\": 2.25");
        writeFile(path, edited);
        // The bench gathers pauses over all its runs. Clearing them here leaves just those of
        // load, whereas the codes are not cleared and the list checked below starts with the read
        // made by save.
        bench.pauses.clear();
        const CliRun load = bench.run({"load", path.toStdString()});
        QCOMPARE(load.exitCode, 0);
        JoystickEmulator::ParamBlock expected = JoystickEmulator::userBlock();
        // 2.25 is 22.5 tenths, and the half rounds up to 23. That is the byte userBlock() already
        // has here, so the edited profile and the unedited one lead to the same table.
        expected.table[0] = 23; // 2.25 through the window's conversion
        expected.flags = JoystickEmulator::defaultBlock().flags;
        QCOMPARE(bench.emulator.block().table, expected.table);
        QCOMPARE(bench.codes(), (Codes{Code::Prepare, Code::ReadParam, Code::Prepare, Code::ReadParam, Code::WriteParam,
                                       Code::Prepare, Code::ReadParam}));
        QCOMPARE(bench.pauses, (std::vector<int>{5, 10, 5, 10}));
        // The old value, 0.2, comes from the default block set above. The new one is shown as the
        // joystick will hold it, 2.3, not as the 2.25 typed in the file.
        QVERIFY2(load.out.contains(QStringLiteral("\nx.dz-low                0.2  ->   2.3\n")), qPrintable(load.out));
        QVERIFY(load.err.contains(QStringLiteral("read them back")));
        QVERIFY(bench.emulator.violations().empty());
    }

    // A saved value at the end of the range is what the window would write
    // back; bytes beyond the range do not survive a round trip, by design.
    void roundTripOfBytesOutsideTheRange()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("p.json")).toStdString();
        CliBench bench(startingWith(outOfRangeBlock()));
        QCOMPARE(bench.run({"save", path}).exitCode, 0);
        const CliRun load = bench.run({"load", path});
        QCOMPARE(load.exitCode, 0);
        // Starting from the raw table and patching four bytes also checks that the other twenty
        // stay as they were. The patched ones are the nearest end of each range: 255 and 251
        // become 250, 0 becomes 8 and 200 becomes 12.
        JoystickEmulator::ParamTable expected = outOfRangeBlock().table;
        expected[1] = 250;
        expected[8 + 2] = 250;
        expected[16 + 3] = 8;
        expected[16 + 7] = 12;
        QCOMPARE(bench.emulator.block().table, expected);
        // Both sides would read 25.0, so the change would look like none; the bytes in
        // parentheses, 255 and 250, tell them apart.
        QVERIFY2(load.out.contains(QStringLiteral("\ny.dz-low                25.0 (byte 255)  ->  25.0 (byte 250)\n")),
                 qPrintable(load.out));
    }

    // Values left out of a profile keep the joystick's bytes, even bytes
    // outside the editors' range.
    void partialProfileKeepsTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        // The joystick and calibrated entries are left out as well as the other axes, so this also
        // shows that load does without them.
        writeFile(path, R"({"format": "qorvane-profile", "version": 1, "axes": {"rudder": {"resolution": 9}}})");
        CliBench bench(startingWith(outOfRangeBlock()));
        QCOMPARE(bench.run({"load", path.toStdString()}).exitCode, 0);
        JoystickEmulator::ParamTable expected = outOfRangeBlock().table;
        // Row 2, axis 5: index 21, the resolution of rudder. The out-of-range bytes, such as 255
        // at index 1, are expected back untouched, unlike in the round trip of a full profile.
        expected[16 + 5] = 9;
        QCOMPARE(bench.emulator.block().table, expected);
    }

    // Each row gives the words after "set", the table bytes they must change and a piece of the
    // printed change list. indexes and bytes are read in pairs by set(), so they must have the
    // same length.
    void set_data()
    {
        QTest::addColumn<QStringList>("assignments");
        QTest::addColumn<QList<int>>("indexes"); // row * 8 + slot
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("changes");

        // x.dz-low is row 0, axis 0, so index 0, and 2.5 is stored as 25. rudder.resolution is row
        // 2, axis 5: 2 * 8 + 5 = 21, stored as the plain number 10. The expected text also pins
        // the heading and the alignment of the columns to the longest name.
        QTest::newRow("two values") << QStringList{"x.dz-low=2.5", "rudder.resolution=10"} << QList<int>{0, 21}
                                    << QList<int>{25, 10}
                                    << "value              now      new\nx.dz-low           2.3  ->  2.5\n"
                                       "rudder.resolution   12  ->   10\n";
        // left-brake.dz-high is 1 * 8 + 6 = 14. 2.25 is 22.5 tenths, which becomes byte 23 and is
        // shown as 2.3; the next row's 2.24 is 22.4 tenths and becomes 22.
        QTest::newRow("a half rounds up") << QStringList{"left-brake.dz-high=2.25"} << QList<int>{14} << QList<int>{23}
                                          << "left-brake.dz-high  3.5  ->  2.3\n";
        QTest::newRow("below a half rounds down") << QStringList{"left-brake.dz-high=2.24"} << QList<int>{14}
                                                  << QList<int>{22} << "left-brake.dz-high  3.5  ->  2.2\n";
        // Both ends must be accepted: 0 and 25 for a deadzone, 8 and 12 for a resolution. A
        // resolution may be written with a decimal point as long as it is whole, as 12.0 is here.
        QTest::newRow("the ends of the ranges")
            << QStringList{"slot3.dz-low=0", "slot3.dz-high=25", "slot3.resolution=8", "throttle.resolution=12.0"}
            << QList<int>{3, 11, 19, 20} << QList<int>{0, 250, 8, 12} << "slot3.dz-high";
        // Setting a value the joystick already has is not skipped: set() expects the full write
        // and read-back for this row too, and byte 23 stays 23.
        QTest::newRow("unchanged value") << QStringList{"x.dz-low=2.3"} << QList<int>{0} << QList<int>{23} << "";
    }

    // Runs the same assignments twice, on two benches: once with --dry-run, which may read but not
    // write, and once for real. Both must print the same change list.
    void set()
    {
        QFETCH(QStringList, assignments);
        QFETCH(QList<int>, indexes);
        QFETCH(QList<int>, bytes);
        QFETCH(QString, changes);
        std::vector<std::string> arguments{"set"};
        for (const QString &word : assignments)
            arguments.push_back(word.toStdString());

        // The expected table is the user's block with the listed bytes replaced, so a write that
        // disturbs any other value fails the comparison.
        JoystickEmulator::ParamTable expected = JoystickEmulator::userBlock().table;
        for (qsizetype i = 0; i < indexes.size(); ++i)
            expected[static_cast<std::size_t>(indexes[i])] = static_cast<std::uint8_t>(bytes[i]);

        // A dry run reads and leaves the joystick as it was.
        {
            // This bench ends with its block, so the real run below starts with an unused joystick
            // and no recorded codes.
            CliBench bench(startingWith(JoystickEmulator::userBlock()));
            // The lambda adds the option to a copy, because arguments is needed without it for the
            // real run.
            const CliRun run = bench.run([&] {
                auto dry = arguments;
                dry.push_back("--dry-run");
                return dry;
            }());
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.out.contains(changes), qPrintable(run.out));
            QVERIFY(run.err.contains(QStringLiteral("dry run: nothing was written")));
            QCOMPARE(bench.codes(), kRead);
            QCOMPARE(bench.emulator.block(), JoystickEmulator::userBlock());
        }
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        const CliRun run = bench.run(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(changes), qPrintable(run.out));
        QCOMPARE(bench.codes(), kWriteAndReadBack);
        QCOMPARE(bench.emulator.block().table, expected);
        // The table is written without touching the flags, so the calibrated state is the same as
        // before.
        QCOMPARE(bench.emulator.block().flags, JoystickEmulator::userBlock().flags);
        QVERIFY(bench.emulator.violations().empty());
    }

    // A joystick that takes the write frame and keeps nothing of it.
    void writeNotKept()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        const int device = bench.joystick.device();
        bench.backend.setHandlers(
            device,
            [&](const std::uint8_t *data, std::size_t size) {
                // Answers success without passing the frame on, so the transfer itself gives the
                // command no hint; the loss can show only in the read-back. The size check comes
                // first because data[3] exists only in a frame of at least four bytes.
                if (size > 3 && data[3] == Code::WriteParam)
                    return HidResult::ok(size);
                // The other frames still reach the emulator, and the fetch handler below returns
                // its real block. Without that the first read would fail and the command would
                // never get as far as writing.
                const auto result = bench.emulator.setFeature(data, size);
                return result.status == JoystickEmulator::Status::Ok
                           ? HidResult::ok(size)
                           : HidResult::failure(HidStatus::TransferFailed, "stall");
            },
            [&](std::uint8_t *data, std::size_t size) {
                return HidResult::ok(bench.emulator.getFeature(data, size).bytes);
            });

        const CliRun run = bench.run({"set", "x.dz-low=2.5", "rudder.resolution=10"});
        // A write that was not kept has an exit code of its own, 3, apart from the 1 of a failed
        // transfer.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("the joystick did not keep what was written")), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("\n  x.dz-low: wrote 2.5 (byte 25), reads 2.3 (byte 23)\n")));
        QVERIFY(run.err.contains(QStringLiteral("\n  rudder.resolution: wrote 10 (byte 10), reads 12 (byte 12)\n")));
        // Values that read back as written are not reported; y.dz-low was not asked for and still
        // matches.
        QVERIFY(!run.err.contains(QStringLiteral("y.dz-low")));
        QCOMPARE(bench.emulator.block(), JoystickEmulator::userBlock());
    }

    // The codes column says how far each command got before it stopped. The fault travels as an
    // int and is cast back to JoystickEmulator::Fault in the test.
    void deviceMisbehaves_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Codes>("codes");

        const auto fault = [](JoystickEmulator::Fault f) { return static_cast<int>(f); };
        QTest::newRow("show, fetch refused")
            << "show" << fault(JoystickEmulator::Fault::RefuseGet) << "reading the parameter block failed" << kRead;
        QTest::newRow("show, reply too short")
            << "show" << fault(JoystickEmulator::Fault::ShortReply) << "too short for the parameter block" << kRead;
        QTest::newRow("show, joystick vanishes") << "show" << fault(JoystickEmulator::Fault::VanishBeforeReply)
                                                 << "the joystick went away while reading the parameter block" << kRead;
        // A refused frame is not counted among the received codes, so refusing the very first one,
        // Prepare, leaves the list empty.
        QTest::newRow("set, prepare refused")
            << "set" << fault(JoystickEmulator::Fault::RefuseSet) << "sending the prepare command failed" << Codes{};
        // set stops after its first read: no WriteParam appears in the expected codes, because
        // there is no complete block to change and write.
        QTest::newRow("set, joystick vanishes")
            << "set" << fault(JoystickEmulator::Fault::VanishBeforeReply) << "the joystick went away" << kRead;
        QTest::newRow("save, fetch refused")
            << "save" << fault(JoystickEmulator::Fault::RefuseGet) << "reading the parameter block failed" << kRead;
    }

    // A failed transfer ends the command with exit 1 and never leads to a
    // write: a block that was not read whole is never written back.
    void deviceMisbehaves()
    {
        QFETCH(QString, command);
        QFETCH(int, fault);
        QFETCH(QString, message);
        QFETCH(Codes, codes);
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("p.json")).toStdString();
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        // The fault is set before the run, so it meets the command's first read of the block.
        bench.emulator.injectFault(static_cast<JoystickEmulator::Fault>(fault));
        std::vector<std::string> arguments{command.toStdString()};
        if (command == QStringLiteral("set"))
            arguments.push_back("x.dz-low=5");
        if (command == QStringLiteral("save"))
            arguments.push_back(path);

        const CliRun run = bench.run(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Nothing may be printed before the read has succeeded, so a script never receives half a
        // table.
        QVERIFY(run.out.isEmpty());
        QCOMPARE(bench.codes(), codes);
        QCOMPARE(bench.emulator.block(), JoystickEmulator::userBlock());
        // Checked for each row, though save is the one command given the path: a failed read must
        // not leave an empty or partial file behind.
        QVERIFY(!QFile::exists(QString::fromStdString(path)));
    }

    void permissionDenied()
    {
        CliBench bench;
        bench.backend.setOpenStatus(bench.joystick.device(), HidStatus::PermissionDenied);
        // bootloader needs --yes here; without it the command would stop with exit code 2 before
        // trying to open the joystick.
        for (const std::vector<std::string> &arguments :
             {std::vector<std::string>{"show"}, {"set", "x.dz-low=1"}, {"defaults"}, {"bootloader", "--yes"}}) {
            const CliRun run = bench.run(arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("no access to the joystick at /dev/memhid1")),
                     qPrintable(run.err));
            QVERIFY(run.err.contains(QStringLiteral("70-qorvane.rules")));
            QVERIFY(run.err.contains(
                QStringLiteral("\n  qorvanectl udev-rule | sudo tee /etc/udev/rules.d/70-qorvane.rules\n")));
            QVERIFY(run.err.contains(QStringLiteral("udevadm trigger")));
            // Pins the whole message, including the system's own reason in parentheses and the
            // order of the commands to type. The narrower checks above say which part is wrong
            // when it changes.
            QCOMPARE(run.err, QStringLiteral("qorvanectl: no access to the joystick at /dev/memhid1 (/dev/memhid1: "
                                             "Permission denied).\n"
                                             "qorvanectl: Install the udev rule 70-qorvane.rules, which gives the user "
                                             "at the seat access to the joystick:\n"
                                             "  qorvanectl udev-rule | sudo tee /etc/udev/rules.d/70-qorvane.rules\n"
                                             "  sudo udevadm control --reload\n"
                                             "  sudo udevadm trigger --subsystem-match=hidraw\n"
                                             "qorvanectl: or unplug the joystick and plug it in again after installing "
                                             "the rule.\n"));
        }
        // The refusal comes at the open, so even the commands that would change the joystick have
        // sent nothing.
        QVERIFY(bench.backend.transfers().empty());

        // list still shows it, and why it cannot be used.
        const CliRun list = bench.run({"list"});
        QCOMPARE(list.exitCode, 0);
        QVERIFY2(list.out.contains(QStringLiteral("no access (install the udev rule")), qPrintable(list.out));
        const CliRun json = bench.run({"list", "--json"});
        QVERIFY(json.out.contains(QStringLiteral("\"access\": false")));
    }

    void noJoystick()
    {
        // The bench's own joystick stays unplugged, so the keyboard is the first device on the bus
        // and takes /dev/memhid1. The last command in the list below names that node and must
        // still find no joystick.
        CliBench bench({}, false);
        // A device of another maker is not a joystick.
        MemoryHidBackend::DeviceTraits keyboard;
        keyboard.vendorId = 0x046d;
        keyboard.productId = 0xc31c;
        keyboard.productName = "Keyboard";
        const int other = bench.backend.plug(keyboard);
        for (const std::vector<std::string> &arguments : {std::vector<std::string>{"list"},
                                                          {"show"},
                                                          {"save", "/nonexistent/never.json"},
                                                          {"defaults"},
                                                          {"bootloader", "--yes"},
                                                          {"--device", "/dev/memhid1", "show"}}) {
            const CliRun run = bench.run(arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("no joystick")), qPrintable(run.err));
        }
        // The JSON form prints an empty array, so a reader of the output gets valid JSON even
        // without a joystick.
        QCOMPARE(bench.run({"list", "--json"}).out, QStringLiteral("[]\n"));
        // The keyboard is ruled out by what the bus reports about it, without being opened.
        QCOMPARE(bench.backend.openCount(other), 0);
    }

    void list()
    {
        CliBench bench;
        JoystickEmulator::Options otherOptions;
        // Same vendor but a product ID of 5607 instead of 5606: it is expected in the list and
        // must accept commands like the first.
        otherOptions.joystick = {0x11C0, 0x5607, "Qorvane Second Stick"};
        JoystickEmulator second(otherOptions);
        EmulatedJoystick secondJoystick(bench.backend, second);
        secondJoystick.setSerialAndPort("QS-0002", "1-2.3");
        secondJoystick.plug();

        const CliRun text = bench.run({"list"});
        QCOMPARE(text.exitCode, 0);
        // Columns are as wide as their longest entry, and a stick without a serial or port leaves
        // those places blank. In JSON the same fields are present as empty strings.
        QCOMPARE(text.out, QStringLiteral("path          id         serial   port   name                   access\n"
                                          "/dev/memhid1  11c0:5606                  Qorvane Test Joystick  yes\n"
                                          "/dev/memhid2  11c0:5607  QS-0002  1-2.3  Qorvane Second Stick   yes\n"));
        const CliRun json = bench.run({"list", "--json"});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.out, QStringLiteral(R"([
  {
    "path": "/dev/memhid1",
    "vendor": "11c0",
    "product": "5606",
    "name": "Qorvane Test Joystick",
    "serial": "",
    "port": "",
    "access": true
  },
  {
    "path": "/dev/memhid2",
    "vendor": "11c0",
    "product": "5607",
    "name": "Qorvane Second Stick",
    "serial": "QS-0002",
    "port": "1-2.3",
    "access": true
  }
]
)"));
        // Listing opens nothing.
        QVERIFY(bench.backend.transfers().empty());
        QCOMPARE(bench.backend.openCount(1), 0);

        // --device picks one; before or after the command.
        const CliRun show = bench.run({"--device", "/dev/memhid2", "show"});
        QCOMPARE(show.exitCode, 0);
        QVERIFY(show.out.startsWith(QStringLiteral(
            "joystick:   Qorvane Second Stick (11c0:5607) at /dev/memhid2, serial QS-0002, port 1-2.3\n")));
        // The chosen stick got one read and the other nothing, which shows that the option steers
        // the frames as well as the printed heading.
        QCOMPARE(second.receivedCodes(), kRead);
        QVERIFY(bench.codes().empty());
        // Here the option follows the command. 7 is stored as 70 tenths in the first stick, and
        // the second still has just the read from show.
        QCOMPARE(bench.run({"set", "x.dz-low=7", "--device", "/dev/memhid1"}).exitCode, 0);
        QCOMPARE(int(bench.emulator.block().table[0]), 70);
        QCOMPARE(second.receivedCodes(), kRead);
    }

    // --device may give a node, a serial or a USB port. A name that matches no stick ends with
    // exit code 1; one that fits both, or no name at all with two sticks present, ends with 2.
    void identicalSticks_data()
    {
        QTest::addColumn<QString>("secondSerial");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("chosen"); // 1 or 2; 0: neither
        QTest::newRow("by node") << "QS-B"
                                 << "/dev/memhid3" << 0 << 2;
        QTest::newRow("by serial") << "QS-B"
                                   << "QS-B" << 0 << 2;
        QTest::newRow("by port") << "QS-B"
                                 << "1-2" << 0 << 1;
        QTest::newRow("the other interface's node is no joystick") << "QS-B"
                                                                   << "/dev/memhid2" << 1 << 0;
        QTest::newRow("names none") << "QS-B"
                                    << "QS-C" << 1 << 0;
        QTest::newRow("a serial both carry") << "QS-A"
                                             << "QS-A" << 2 << 0;
        QTest::newRow("no --device") << "QS-B"
                                     << "" << 2 << 0;
    }

    // Two sticks of one make, each with a joystick-only interface beside
    // the one that carries the settings (same IDs, name, serial and port).
    void identicalSticks()
    {
        QFETCH(QString, secondSerial);
        QFETCH(QString, device);
        QFETCH(int, exitCode);
        QFETCH(int, chosen);

        // Starts unplugged so that the serial and port can be set before the stick joins the bus.
        // The order of the three plugs below decides the node numbers, which the rows and the
        // checks refer to.
        CliBench bench({}, false);
        bench.joystick.setSerialAndPort("QS-A", "1-2");
        bench.joystick.plug(); // memhid1
        MemoryHidBackend::DeviceTraits joystickOnly;
        joystickOnly.productName = JoystickEmulator::joystickIdentity().name;
        // Settings travel in feature reports, so an interface with a feature report length of 0
        // cannot carry them. This is what sets it apart, as its name, serial and port equal those
        // of the first stick.
        joystickOnly.featureReportByteLength = 0;
        joystickOnly.featureReportIds.emplace();
        joystickOnly.serialNumber = "QS-A";
        joystickOnly.usbPort = "1-2";
        bench.backend.plug(joystickOnly); // memhid2
        JoystickEmulator second;
        EmulatedJoystick secondJoystick(bench.backend, second);
        secondJoystick.setSerialAndPort(secondSerial.toStdString(), "1-3");
        secondJoystick.plug(); // memhid3

        const CliRun list = bench.run({"list"});
        QCOMPARE(list.out.count(QLatin1Char('\n')), 3); // a heading and two sticks
        QVERIFY(!list.out.contains(QStringLiteral("/dev/memhid2")));

        std::vector<std::string> arguments{"set", "x.dz-low=7"};
        if (!device.isEmpty())
            arguments = {"--device", device.toStdString(), "set", "x.dz-low=7"};
        const CliRun run = bench.run(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // With chosen at 0 the target is null and equals neither stick, so the loop below then
        // expects both to be untouched.
        const JoystickEmulator *target = chosen == 1 ? &bench.emulator : chosen == 2 ? &second : nullptr;
        // Checking both sticks catches a write that went to the wrong one as well as one that did
        // not happen. The chosen stick has byte 70, from 7 tenfold; the other keeps its default.
        for (const JoystickEmulator *stick : {&bench.emulator, &second}) {
            QCOMPARE(stick->receivedCodes(), stick == target ? kWriteAndReadBack : Codes{});
            QCOMPARE(int(stick->block().table[0]),
                     stick == target ? 70 : int(JoystickEmulator::defaultBlock().table[0]));
        }
        if (target == nullptr) { // both sticks named, so that the right one can be picked
            QVERIFY2(run.err.contains(QStringLiteral("/dev/memhid1, serial QS-A, port 1-2")), qPrintable(run.err));
            QVERIFY(run.err.contains(QStringLiteral("/dev/memhid3, serial ") + secondSerial
                                     + QStringLiteral(", port 1-3")));
        }
    }

    void busyJoystick()
    {
        CliBench bench;
        bench.backend.setLockedElsewhere(bench.joystick.device(), true);
        for (const std::vector<std::string> &arguments :
             {std::vector<std::string>{"show"}, {"set", "x.dz-low=1"}, {"defaults"}, {"bootloader", "--yes"}}) {
            bench.pauses.clear();
            bench.turnWaited = {};
            const CliRun run = bench.run(arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("the joystick is busy with another program")),
                     qPrintable(run.err));
            // The whole bound, asleep, and nothing of the commands' own pauses.
            QCOMPARE(bench.turnWaited, kStickTurnWait);
            QVERIFY(bench.pauses.empty());
        }
        QVERIFY(bench.backend.transfers().empty());
    }

    void defaults()
    {
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        const CliRun run = bench.run({"defaults"});
        QCOMPARE(run.exitCode, 0);
        // The block is read for the history first.
        QCOMPARE(bench.codes(),
                 (Codes{Code::Prepare, Code::ReadParam, Code::Defaults, Code::Prepare, Code::ReadParam}));
        // These are the pauses of the two reads, 5 and 10 ms each; the Defaults command between
        // them adds none.
        QCOMPARE(bench.pauses, (std::vector<int>{5, 10, 5, 10}));
        QCOMPARE(bench.emulator.block(), JoystickEmulator::defaultBlock());
        // The printed table is that of the second read, so it shows the new values: x had 2.3, 3.0
        // and 8 before.
        QVERIFY2(run.out.contains(QStringLiteral("\nx               0.2      0.5          10\n")), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("\nright-brake     0.3      0.6          11\n")));
        QVERIFY(bench.emulator.violations().empty());
    }

    void bootloader()
    {
        CliBench bench;
        const CliRun refused = bench.run({"bootloader"});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(refused.err.contains(QStringLiteral("bootloader needs --yes; nothing was sent")));
        // Checked before the confirmed run below, because untouched() looks at everything the
        // bench has seen since it was made.
        QVERIFY(bench.untouched());

        const CliRun run = bench.run({"bootloader", "--yes"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(bench.codes(), (Codes{Code::Prepare, Code::Boot1, Code::Boot2}));
        // The final 2000 ms is recorded like the other pauses and not slept.
        QCOMPARE(bench.pauses, (std::vector<int>{5, 10, 10, 2000}));
        QCOMPARE(bench.emulator.mode(), JoystickEmulator::Mode::Bootloader);
        QVERIFY(bench.emulator.violations().empty());
        // Afterwards it is no joystick of ours.
        QCOMPARE(bench.run({"show"}).exitCode, 1);
    }

    // The last command of the sequence may be lost as the joystick restarts:
    // that is success if it has left the bus, not if it is still there. A
    // command lost before the last one is a failure either way.
    void bootloaderLoss_data()
    {
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("exitCode");
        // Crosses three commands with staying or leaving, six rows in all. Just one expects exit
        // code 0: CmdBoot2 lost and the joystick gone. addRow() builds the row names from a
        // format, here with the command's name.
        for (const auto &[name, code] :
             {std::pair{"prepare", Code::Prepare}, {"CmdBoot1", Code::Boot1}, {"CmdBoot2", Code::Boot2}}) {
            QTest::addRow("%s lost, joystick leaves", name) << int(code) << true << (code == Code::Boot2 ? 0 : 1);
            QTest::addRow("%s lost, joystick stays", name) << int(code) << false << 1;
        }
    }

    void bootloaderLoss()
    {
        QFETCH(int, lost);
        QFETCH(bool, leaves);
        QFETCH(int, exitCode);
        CliBench bench;
        bench.backend.setHandlers(bench.joystick.device(),
                                  [&](const std::uint8_t *data, std::size_t size) -> HidResult {
                                      // The command code lies in bytes 3 and 4, low byte first:
                                      // 0x34 and 0x12 would make 0x1234. The size check keeps the
                                      // read of data[4] inside the frame.
                                      if (size > 4 && (data[3] | data[4] << 8) == lost) {
                                          // The joystick leaves during the transfer, before the
                                          // failure is returned, so it is already off the bus when
                                          // the command looks for it. The error is the same
                                          // whether it leaves or stays; its presence is the sole
                                          // difference.
                                          if (leaves)
                                              bench.joystick.unplug();
                                          return HidResult::failure(HidStatus::TransferFailed,
                                                                    "set: Input/output error");
                                      }
                                      // Commands other than the lost one reach the emulator and
                                      // succeed, so the sequence gets as far as the command under
                                      // test. No fetch handler is given, as the bootloader
                                      // sequence reads nothing back.
                                      bench.emulator.setFeature(data, size);
                                      return HidResult::ok(size);
                                  },
                                  {});
        const CliRun run = bench.run({"bootloader", "--yes"});
        QCOMPARE(run.exitCode, exitCode);
        // Even when the loss counts as success, the user is told that the last transfer did not
        // complete. On failure the transfer's own error is shown, and the message that the
        // sequence was sent must be absent.
        if (exitCode == 0) {
            QVERIFY2(run.err.contains(QStringLiteral("left the bus before its last transfer was through")),
                     qPrintable(run.err));
            QVERIFY(run.err.contains(QStringLiteral("sent the bootloader sequence")));
        } else {
            QVERIFY2(run.err.contains(QStringLiteral("Input/output error")), qPrintable(run.err));
            QVERIFY2(!run.err.contains(QStringLiteral("sent the bootloader sequence")), qPrintable(run.err));
        }
    }

    void saveFailures()
    {
        QTemporaryDir dir;
        CliBench bench(startingWith(JoystickEmulator::userBlock()));
        const QString existing = dir.filePath(QStringLiteral("existing.json"));
        writeFile(existing, "old contents");

        // The parent folder does not exist, and save is expected to report that instead of
        // creating it.
        const CliRun noFolder = bench.run({"save", dir.filePath(QStringLiteral("missing/backup.json")).toStdString()});
        QCOMPARE(noFolder.exitCode, 1);
        QVERIFY2(noFolder.err.contains(QStringLiteral("cannot create a file in the folder of")),
                 qPrintable(noFolder.err));
        const CliRun aFolder = bench.run({"save", dir.path().toStdString()});
        QCOMPARE(aFolder.exitCode, 1);
        QVERIFY(aFolder.err.contains(QStringLiteral("is a directory")));

        // An existing file is replaced whole, and nothing is left beside it.
        QCOMPARE(bench.run({"save", existing.toStdString()}).exitCode, 0);
        // The whole file is compared, so a remnant of "old contents" would fail here.
        QCOMPARE(readAll(existing), std::string(kUserProfile));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("existing.json")});
        // The joystick was only read.
        for (const std::uint16_t code : bench.codes())
            QVERIFY(code == Code::Prepare || code == Code::ReadParam);
    }

    void udevRuleAndVersion()
    {
        CliBench bench;
        // The macro must expand to a string literal holding the path of the rule file, since
        // QStringLiteral accepts nothing else.
        QFile rule(QStringLiteral(QORVANE_UDEV_RULE_FILE));
        QVERIFY(rule.open(QIODevice::ReadOnly));
        const CliRun udev = bench.run({"udev-rule"});
        QCOMPARE(udev.exitCode, 0);
        // Compared with the file itself, so the rule printed for installation cannot drift from
        // the one in the file.
        QCOMPARE(udev.out.toUtf8(), rule.readAll());

        const CliRun version = bench.run({"--version"});
        QCOMPARE(version.exitCode, 0);
        // The version is spelled out here, so raising it in the program means changing this line
        // too.
        QCOMPARE(version.out, QStringLiteral("qorvanectl 1.0.0\n"));

        const CliRun help = bench.run({"--help"});
        QCOMPARE(help.exitCode, 0);
        // Each command must begin a help line, indented by two spaces and followed by a space, so
        // a mention inside a sentence or a longer word does not count.
        for (const char *command : {"list", "show", "save", "load", "set", "defaults", "bootloader", "udev-rule"})
            QVERIFY2(help.out.contains(QLatin1String("\n  ") + QLatin1String(command) + QLatin1Char(' ')), command);
        // A joystick is plugged in, yet the rule, the version and the help must appear without
        // opening it.
        QVERIFY(bench.untouched());
    }
};

// Runs the tests without creating an application object. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
