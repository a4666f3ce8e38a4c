// Bad usage and bad input: a clear message, exit code 2, and not one byte
// (not even an open) for the joystick.
#include "CliBench.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

// JSON written with ' for ", which keeps the tables readable (and moc
// away from raw strings).
QByteArray json(std::string text)
{
    // Works on its own copy and turns every apostrophe, so {'x': 1} becomes {"x": 1}. A text that
    // needs a real apostrophe inside a string can't go through here.
    for (char &c : text) {
        if (c == '\'')
            c = '"';
    }
    return QByteArray::fromStdString(text);
}

// The axes text is pasted in as it stands, before the quotes are turned, so a row can pass a list,
// a wrong type or broken bytes and still have a correct format and version around it. The axes are
// then the only thing left to refuse.
QByteArray profileWith(const std::string &axes)
{
    return json("{'format': 'qorvane-profile', 'version': 1, 'axes': " + axes + "}");
}

const QByteArray kGoodProfile = json("{'format': 'qorvane-profile', 'version': 1, 'axes': {'x': {'dz-low': 2.5}}}");

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. The rows name a
// piece of the expected message rather than the whole of it, except where a newline or an exact
// comparison pins more.
class TestCliInput : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data()
    {
        // The column names and types must match the QFETCH lines of the test slot, which look them
        // up by name at run time.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no command") << QStringList{} << "A subcommand is required";
        QTest::newRow("unknown command") << QStringList{"frob"} << "unknown command \"frob\"";
        // The word after --device belongs to the option, so the command is the third word: the
        // message must name "shw" and not the device path.
        QTest::newRow("unknown command after --device")
            << QStringList{"--device", "/dev/memhid1", "shw"} << "unknown command \"shw\"";
        QTest::newRow("unknown option") << QStringList{"show", "--tabel"} << "--tabel";
        QTest::newRow("save without a file") << QStringList{"save"} << "FILE is required";
        QTest::newRow("set without values") << QStringList{"set"} << "VALUES is required";
        QTest::newRow("two commands") << QStringList{"show", "list"} << "list";
        QTest::newRow("bootloader without --yes") << QStringList{"bootloader"} << "bootloader needs --yes";
        // The newline at the end of the expected text pins the end of the message: nothing may
        // follow the value on that line.
        QTest::newRow("a flag given a value")
            << QStringList{"show", "--json=maybe"} << "qorvanectl: Could not convert: --json = maybe\n";
        // Both values are expected in one message, joined by a comma in the order typed.
        QTest::newRow("a flag given two values") << QStringList{"--no-history=maybe", "--no-history=x", "show"}
                                                 << "qorvanectl: Could not convert: --no-history = maybe,x\n";

        QTest::newRow("dead zone above 25")
            << QStringList{"set", "x.dz-low=25.1"} << "x.dz-low must be from 0.0 to 25.0, not 25.1";
        QTest::newRow("negative dead zone")
            << QStringList{"set", "rudder.dz-high=-0.1"} << "rudder.dz-high must be from 0.0 to 25.0";
        QTest::newRow("resolution above 12")
            << QStringList{"set", "y.resolution=13"} << "y.resolution must be a whole number from 8 to 12, not 13";
        QTest::newRow("resolution below 8")
            << QStringList{"set", "y.resolution=7"} << "must be a whole number from 8 to 12";
        QTest::newRow("fractional resolution") << QStringList{"set", "y.resolution=10.5"} << "must be a whole number";
        QTest::newRow("not a number") << QStringList{"set", "x.dz-low=abc"} << "x.dz-low: \"abc\" is not a number";
        QTest::newRow("decimal comma") << QStringList{"set", "x.dz-low=2,5"} << "\"2,5\" is not a number";
        QTest::newRow("trailing text") << QStringList{"set", "x.dz-low=2.5mm"} << "is not a number";
        QTest::newRow("empty value") << QStringList{"set", "x.dz-low="} << "\"\" is not a number";
        // nan and inf are read as numbers, so the range has to refuse them, not the "is not a
        // number" check. Every comparison with NaN is false, so a check that only asks whether a
        // value is below the minimum or above the maximum would let it pass.
        QTest::newRow("nan") << QStringList{"set", "x.dz-low=nan"} << "must be from 0.0 to 25.0";
        QTest::newRow("infinity") << QStringList{"set", "x.dz-high=inf"} << "must be from 0.0 to 25.0";
        QTest::newRow("unknown axis") << QStringList{"set", "z.dz-low=1"} << "unknown axis \"z\"";
        QTest::newRow("unknown parameter") << QStringList{"set", "x.deadzone=1"} << "unknown parameter \"deadzone\"";
        QTest::newRow("no equals sign") << QStringList{"set", "x.dz-low"} << "is not AXIS.PARAM=VALUE";
        // This word has an equals sign but no dot, the other half of the form that the row above
        // leaves out.
        QTest::newRow("no parameter") << QStringList{"set", "x=1"} << "is not AXIS.PARAM=VALUE";
        // Each value would be accepted alone. The repeat itself is the mistake, and the last one
        // does not quietly win.
        QTest::newRow("same value twice")
            << QStringList{"set", "x.dz-low=1", "x.dz-low=2"} << "x.dz-low is given more than once";
        // One bad word spoils the lot: the good one before it is not written.
        QTest::newRow("good then bad") << QStringList{"set", "x.dz-low=1", "y.dz-low=99"} << "y.dz-low must be";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        CliBench bench;
        std::vector<std::string> words;
        for (const QString &word : arguments)
            words.push_back(word.toStdString());

        const CliRun run = bench.run(words);
        QCOMPARE(run.exitCode, 2);
        // On a failure the whole of stderr is printed, since the row name alone would not show
        // what was said instead.
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.startsWith(QStringLiteral("qorvanectl: ")));
        QVERIFY(run.out.isEmpty());
        QVERIFY(bench.untouched());
    }

    void profile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");

        QTest::newRow("malformed JSON") << json("{'format': 'qorvane-profile', 'version': 1, 'axes': {")
                                        << "not valid JSON";
        QTest::newRow("empty file") << QByteArray() << "not valid JSON";
        // The length is given because the first byte is zero: without it the array would end there
        // and be empty, the same case as the row above.
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe{", 4) << "not valid JSON";
        // The byte FF can't occur anywhere in valid UTF-8, so the text is refused while it is
        // parsed, before any axis name is looked at.
        QTest::newRow("invalid UTF-8 in a name") << profileWith("{'x\xff': {}}") << "not valid JSON";
        QTest::newRow("a list") << QByteArray("[1, 2]") << "not a JSON object";
        QTest::newRow("another format") << json("{'format': 'other', 'version': 1, 'axes': {}}")
                                        << "\"format\" is not \"qorvane-profile\"";
        QTest::newRow("no format") << json("{'version': 1, 'axes': {}}") << "\"format\" is not";
        QTest::newRow("version 2") << json("{'format': 'qorvane-profile', 'version': 2, 'axes': {}}")
                                   << "profile version 2 is not one this program reads";
        // The quotes in the expected message tell the text "1" from the number 1, which is the
        // accepted version.
        QTest::newRow("version as text") << json("{'format': 'qorvane-profile', 'version': '1', 'axes': {}}")
                                         << "profile version \"1\"";
        // Equal to 1 in value but still refused, and the message keeps the decimal so that the
        // user sees the difference.
        QTest::newRow("version 1.0") << json("{'format': 'qorvane-profile', 'version': 1.0, 'axes': {}}")
                                     << "profile version 1.0";
        QTest::newRow("no version") << json("{'format': 'qorvane-profile', 'axes': {}}") << "profile version missing";
        QTest::newRow("no axes") << json("{'format': 'qorvane-profile', 'version': 1}") << "no \"axes\"";
        QTest::newRow("axes a list") << profileWith("[]") << "\"axes\" must be an object";
        // A valid "axes" is there as well, so the extra key is the only possible reason to refuse
        // the profile.
        QTest::newRow("unknown key") << json("{'format': 'qorvane-profile', 'version': 1, 'axis': {}, 'axes': {}}")
                                     << "unknown key \"axis\"";
        QTest::newRow("unknown axis") << profileWith("{'z': {'dz-low': 1}}") << "unknown axis \"z\"";
        QTest::newRow("axis in capitals") << profileWith("{'X': {'dz-low': 1}}") << "unknown axis \"X\"";
        QTest::newRow("unknown parameter")
            << profileWith("{'x': {'deadzone': 1}}") << "unknown parameter \"deadzone\" of axis x";
        QTest::newRow("control characters in a name") << profileWith("{'x\\u001b[2J': {}}") << "unknown axis \"x?[2J\"";
        QTest::newRow("axis not an object") << profileWith("{'x': 2.5}") << "axes.x must be an object, not a number";
        QTest::newRow("value out of range")
            << profileWith("{'x': {'dz-low': 30}}") << "x.dz-low must be from 0.0 to 25.0, not 30";
        // 1e400 is beyond the largest double, about 1.8e308, so the number fails while it is
        // parsed and the message is not the one about the range.
        QTest::newRow("huge value") << profileWith("{'x': {'dz-high': 1e400}}") << "number overflow";
        QTest::newRow("value as text") << profileWith("{'x': {'dz-low': '2.5'}}")
                                       << "x.dz-low must be a number, not text";
        QTest::newRow("value null") << profileWith("{'x': {'dz-low': null}}") << "x.dz-low must be a number, not null";
        QTest::newRow("value true") << profileWith("{'x': {'resolution': true}}")
                                    << "x.resolution must be a number, not true or false";
        // 9.5 lies between 8 and 12, so only the demand for a whole number can refuse it.
        QTest::newRow("fractional resolution") << profileWith("{'slot3': {'resolution': 9.5}}")
                                               << "slot3.resolution must be a whole number from 8 to 12, not 9.5";
        // Every problem is named, not only the first.
        QTest::newRow("two problems") << profileWith("{'x': {'dz-low': 26}, 'y': {'resolution': 0}}")
                                      << "x.dz-low must be from 0.0 to 25.0, not 26\n  y.resolution must be";
    }

    void profile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("profile.json")).toStdString();
        // The stream is a temporary: it is closed, and its bytes written out, at the end of this
        // statement, before the program reads the file. Binary mode keeps the bytes of the junk
        // rows as they are.
        std::ofstream(path, std::ios::binary) << content.toStdString();

        // Each pass has a bench of its own, so the check at the end speaks for that one run. The
        // dry run must fail in the same way as the real one.
        for (const bool dryRun : {false, true}) {
            CliBench bench;
            std::vector<std::string> arguments{"load", path};
            if (dryRun)
                arguments.push_back("--dry-run");
            const CliRun run = bench.run(arguments);
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("nothing was sent")), qPrintable(run.err));
            QVERIFY(run.out.isEmpty());
            QVERIFY(bench.untouched());
        }
    }

    void unreadableProfile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.json"
                                 << "it does not exist";
        QTest::newRow("a folder") << "folder"
                                  << "it is a directory";
        QTest::newRow("too large") << "large.json"
                                   << "it is larger than 1048576 bytes";
    }

    void unreadableProfile()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Every row gets the same folder and the same large file, and picks one by name.
        // missing.json is the one that is never made.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // 2 << 20 is 2097152 blanks, twice the limit of 1048576 bytes. JSON allows blanks before a
        // value and the profile after them is a good one, so the size is the only reason to refuse
        // the file.
        std::ofstream(dir.filePath(QStringLiteral("large.json")).toStdString())
            << std::string(2 << 20, ' ') << kGoodProfile.toStdString();

        CliBench bench;
        const QString path = dir.filePath(name);
        const CliRun run = bench.run({"load", path.toStdString()});
        QCOMPARE(run.exitCode, 2);
        // An exact comparison: this one line, with the full path, is all that may be on stderr.
        // Passing both texts to one arg() call keeps a percent sign in the path from being taken
        // for a placeholder.
        QCOMPARE(run.err, QStringLiteral("qorvanectl: cannot read the profile %1: %2\n").arg(path, message));
        QVERIFY(bench.untouched());
    }

    // Bad input wins over a missing joystick: the user learns about the
    // mistake that is theirs first.
    void badInputWithoutJoystick()
    {
        CliBench bench({}, false);
        const CliRun run = bench.run({"set", "x.dz-low=30"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("x.dz-low must be from 0.0 to 25.0")));
    }

    // So do the commands that check a file or a flag first: without a
    // joystick, the mistake is what is said.
    void inputIsCheckedBeforeTheJoystick_data()
    {
        QTest::addColumn<QStringList>("arguments"); // PROFILE: a file that is no profile
        QTest::addColumn<QString>("message");
        QTest::newRow("load, no profile") << QStringList{"load", "PROFILE"} << "not a JSON object";
        QTest::newRow("load, no file") << QStringList{"load", "missing.json"} << "does not exist";
        QTest::newRow("bootloader without --yes") << QStringList{"bootloader"} << "bootloader needs --yes";
    }

    void inputIsCheckedBeforeTheJoystick()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        std::vector<std::string> words;
        for (const QString &argument : arguments) {
            // The table can't know the temporary folder, so the placeholder becomes a real path
            // here. The content is valid JSON but a list, which gets past the parser and fails on
            // its shape.
            if (argument == QLatin1String("PROFILE")) {
                const QString path = dir.filePath(QStringLiteral("profile.json"));
                std::ofstream(path.toStdString()) << "[1, 2]";
                words.push_back(path.toStdString());
            } else if (argument.endsWith(QLatin1String(".json"))) {
                // Placed in the new temporary folder, where nothing has that name. A bare name
                // would depend on the directory the test is run from.
                words.push_back(dir.filePath(argument).toStdString());
            } else {
                words.push_back(argument.toStdString());
            }
        }

        CliBench bench({}, false);
        const CliRun run = bench.run(words);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The mistake must be reported alone, not next to a complaint about the joystick.
        QVERIFY2(!run.err.contains(QStringLiteral("no joystick found")), qPrintable(run.err));
    }

    void severalJoysticksNeedDevice()
    {
        CliBench bench;
        JoystickEmulator second;
        // Plugged into the backend of the bench, so that one run sees both sticks.
        EmulatedJoystick secondJoystick(bench.backend, second);
        secondJoystick.plug();

        // The words are all valid, --yes included, so that each command gets as far as choosing a
        // joystick. Only the first list spells out its type, and the loop takes the type of the
        // others from it.
        for (const std::vector<std::string> &arguments :
             {std::vector<std::string>{"show"}, {"set", "x.dz-low=1"}, {"bootloader", "--yes"}, {"defaults"}}) {
            const CliRun run = bench.run(arguments);
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(QStringLiteral(
                         "several joysticks are connected; choose one with --device NODE, SERIAL or PORT")),
                     qPrintable(run.err));
            // The newlines on both sides pin a whole line for each stick, with the node that tells
            // two sticks of the same name apart.
            QVERIFY(run.err.contains(QStringLiteral("\n  Qorvane Test Joystick (11c0:5606) at /dev/memhid1\n")));
            QVERIFY(run.err.contains(QStringLiteral("\n  Qorvane Test Joystick (11c0:5606) at /dev/memhid2\n")));
            QVERIFY(run.out.isEmpty());
        }
        // One bench serves all four commands, so these counts cover every run together: a single
        // open or transfer by one of them fails the test.
        QVERIFY(bench.backend.transfers().empty());
        QCOMPARE(bench.backend.openCount(1), 0);
        QCOMPARE(bench.backend.openCount(2), 0);
    }
};

// Runs the tests without creating a Qt application object. The moc file included after it is
// needed because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestCliInput)
#include "tst_cliinput.moc"
