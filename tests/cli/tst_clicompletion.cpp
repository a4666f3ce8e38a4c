// What qorvanectl offers the shell for the word at the cursor: commands,
// options, value names, the joysticks after --device, or file names. The
// completion scripts print these as they come, so every case lives here.
#include "CliBench.h"

#include <QTest>

namespace {

// Empty parts are skipped, so the newline that ends the output adds no empty last candidate and
// output with nothing in it gives an empty list. A blank line between candidates would go
// unnoticed for the same reason.
QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Each row goes through the hidden __complete command on a fresh bench, and the candidates are
// compared as a list, so their order counts as well as their names. The last test holds the
// command list against --help instead of a table, so a new command needs no row here.
class TestCliCompletion : public QObject {
    Q_OBJECT
private slots:
    void candidates_data()
    {
        QTest::addColumn<QStringList>("words");
        // Whether the bench has its joystick on the bus; the two rows after --device differ in
        // this alone.
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<QStringList>("expected");

        // The order is not alphabetical: candidates are expected in the order given here.
        QTest::newRow("command prefix") << QStringList{"s"} << true << QStringList{"show", "save", "set"};
        QTest::newRow("after --device and its path")
            << QStringList{"--device", "/dev/memhid1", "sh"} << true << QStringList{"show"};
        QTest::newRow("program options") << QStringList{"--"} << true
                                         << QStringList{"--help", "--version", "--device", "--no-history"};
        // Options of the program and of the command are offered together: --d matches both
        // --device and --dry-run.
        QTest::newRow("a command's options")
            << QStringList{"load", "--d"} << true << QStringList{"--device", "--dry-run"};
        QTest::newRow("joysticks after --device") << QStringList{"--device", ""} << true << QStringList{"/dev/memhid1"};
        // With no joystick to name, the answer is the mark :files, which stands for file names
        // instead of being a candidate itself.
        QTest::newRow("files after --device without a joystick")
            << QStringList{"--device", ""} << false << QStringList{":files"};
        QTest::newRow("profile to load") << QStringList{"load", ""} << true << QStringList{":files"};
        QTest::newRow("profile to save") << QStringList{"save", "back"} << true << QStringList{":files"};
        QTest::newRow("value names") << QStringList{"set", "x.d"} << true << QStringList{"x.dz-low=", "x.dz-high="};
        // Only the last word is completed; the finished x.dz-low=2 before it does not change the
        // answer. All three values of the axis match, since "left" stops before the dash in its
        // name.
        QTest::newRow("axis with a dash")
            << QStringList{"set", "x.dz-low=2", "left"} << true
            << QStringList{"left-brake.dz-low=", "left-brake.dz-high=", "left-brake.resolution="};
        // Past the equals sign there is nothing to offer, and an empty list is still a success.
        QTest::newRow("a value") << QStringList{"set", "x.dz-low=2"} << true << QStringList{};
        QTest::newRow("nothing to take") << QStringList{"udev-rule", ""} << true << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frob", ""} << true << QStringList{};
    }

    void candidates()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, plugged);
        QFETCH(QStringList, expected);
        CliBench bench({}, plugged);
        // The words follow __complete as typed, the one at the cursor last; an empty last word
        // means that a new word is being started.
        std::vector<std::string> arguments{"__complete"};
        for (const QString &word : words)
            arguments.push_back(word.toStdString());

        const CliRun run = bench.run(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(lines(run.out), expected);
        QVERIFY(run.err.isEmpty());
        // Completing runs with every Tab: it never opens the joystick.
        QVERIFY(bench.untouched());
    }

    // Before the command, every command of --help is offered, and nothing else.
    void commandsAsInHelp()
    {
        CliBench bench;
        const QString help = bench.run({"--help"}).out;
        // Takes what follows the "Commands:" heading up to the first blank line, so the help has
        // to keep that layout. The first word of each line there is the command.
        const QString commandSection =
            help.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        QStringList listed;
        for (const QString &line : lines(commandSection))
            listed.append(line.trimmed().section(QLatin1Char(' '), 0, 0));
        // Guards the comparisons below: if the heading were not found, an empty list could match
        // an empty answer.
        QVERIFY(listed.contains(QStringLiteral("udev-rule")));
        QCOMPARE(lines(bench.run({"__complete"}).out), listed);
        QCOMPARE(lines(bench.run({"__complete", ""}).out), listed);
        QCOMPARE(lines(bench.run({"__complete", "--device", "/dev/memhid1", ""}).out), listed);
    }
};

// The class is defined in this source file, so its moc output has to be included after it.
QTEST_APPLESS_MAIN(TestCliCompletion)
#include "tst_clicompletion.moc"
