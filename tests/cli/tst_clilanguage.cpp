// qorvanectl in another language, played by a pseudo-translation: every
// sentence it looks up comes back between ⟦ and ⟧, its letters turned into
// fullwidth ones, which a terminal shows two columns wide; a sentence with
// a count is marked with the form chosen (¹ for one, ⁿ for the others).
// Whatever plain ASCII word is left in a message or in a table is then a
// value (a path, a name, a word the user typed) or a sentence that missed
// the catalogue. JSON and exit codes must not change at all, and the
// columns of tables and of the help must still line up.
#include "CliBench.h"
#include "DisplayWidth.h"
#include "ParamValues.h"
#include "Translation.h"
#include "WatchView.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

// "Write" becomes "⟦Ｗｒｉｔｅ⟧"; the placeholders stay, for withArguments().
std::string pseudoTranslation(const char *english)
{
    std::string text = "⟦";
    for (const char *c = english; *c != '\0'; ++c) {
        if (*c == '%' && c[1] >= '1' && c[1] <= '9') {
            text += c[0];
            text += c[1];
            ++c;
        } else if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) {
            // U+FF21 to U+FF3A and U+FF41 to U+FF5A, three bytes each in UTF-8.
            const int fullwidth = (*c >= 'a' ? 0xFF41 + (*c - 'a') : 0xFF21 + (*c - 'A'));
            text += static_cast<char>(0xE0 | (fullwidth >> 12));
            text += static_cast<char>(0x80 | ((fullwidth >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (fullwidth & 0x3F));
        } else {
            text += *c;
        }
    }
    return text + "⟧";
}

std::string pseudoCountedTranslation(const char *englishOne, const char *englishOther, std::size_t count)
{
    return (count == 1 ? "¹" : "ⁿ") + pseudoTranslation(count == 1 ? englishOne : englishOther);
}

// The pseudo-translation for as long as it lives; English again after.
class PseudoLanguage {
public:
    PseudoLanguage() { setTranslationLookup({pseudoTranslation, pseudoCountedTranslation}); }
    ~PseudoLanguage() { setTranslationLookup({nullptr, nullptr}); }
    PseudoLanguage(const PseudoLanguage &) = delete;
    PseudoLanguage &operator=(const PseudoLanguage &) = delete;
};

enum class Scene {
    OneStick,
    NoStick,
    TwoSticks,
    NoAccess,        // the system refuses to open the stick
    Busy,            // another program holds the stick's lock
    RefusesReads,    // the stick refuses the fetch of its settings
    AfterSomeWrites, // a history of three writes, the last the defaults
};

// What a run printed, with the folders of its bench and files named as
// placeholders, so that two runs on two benches compare.
struct SceneRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The words of a table row with PROFILE made a profile file in `files`,
// SAVED and MISSING names of files not there, and FOLDER `files` itself.
std::vector<std::string> withFiles(const QStringList &arguments, const QTemporaryDir &files)
{
    std::vector<std::string> words;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("PROFILE")) {
            const QString path = files.filePath(QStringLiteral("profile.json"));
            std::ofstream(path.toStdString())
                << R"({"format": "qorvane-profile", "version": 1, "axes": {"rudder": {"dz-high": 7.5}}})";
            words.push_back(path.toStdString());
        } else if (argument == QLatin1String("SAVED")) {
            words.push_back(files.filePath(QStringLiteral("saved.json")).toStdString());
        } else if (argument == QLatin1String("MISSING")) {
            words.push_back(files.filePath(QStringLiteral("missing.json")).toStdString());
        } else if (argument == QLatin1String("FOLDER")) {
            words.push_back(files.path().toStdString());
        } else {
            words.push_back(argument.toStdString());
        }
    }
    return words;
}

SceneRun runIn(Scene scene, const QStringList &arguments)
{
    JoystickEmulator::Options options;
    options.initial = JoystickEmulator::userBlock();
    CliBench bench(options, false);
    JoystickEmulator second;
    EmulatedJoystick secondJoystick(bench.backend, second);
    if (scene != Scene::NoStick) {
        bench.joystick.setSerialAndPort("QS-0001", "1-2");
        bench.joystick.plug();
    }
    switch (scene) {
    case Scene::TwoSticks:
        secondJoystick.plug();
        break;
    case Scene::NoAccess:
        bench.backend.setOpenStatus(bench.joystick.device(), HidStatus::PermissionDenied);
        break;
    case Scene::Busy:
        bench.backend.setLockedElsewhere(bench.joystick.device(), true);
        break;
    case Scene::RefusesReads:
        bench.emulator.injectFault(JoystickEmulator::Fault::RefuseGet);
        break;
    case Scene::AfterSomeWrites:
        for (const std::vector<std::string> &write :
             {std::vector<std::string>{"set", "x.dz-low=2.5", "rudder.resolution=10"},
              {"set", "x.dz-low=1", "y.dz-low=1", "twist.dz-low=1", "slot3.dz-low=1", "throttle.dz-low=1"},
              {"defaults"}}) {
            if (bench.run(write).exitCode != 0)
                qFatal("a write before the run failed");
        }
        break;
    case Scene::OneStick:
    case Scene::NoStick:
        break;
    }

    const QTemporaryDir files;
    const CliRun run = bench.run(withFiles(arguments, files));
    SceneRun named{run.exitCode, run.out, run.err};
    for (QString *text : {&named.out, &named.err}) {
        text->replace(bench.stateHome.path(), QStringLiteral("/STATE"));
        text->replace(files.path(), QStringLiteral("/FILES"));
    }
    return named;
}

// Text that may stand in any message untranslated: what the command line
// names things by, the benches' names and paths, the in-memory bus's own
// words for a failure, which stand for the system's, and the commands the
// advice on access gives to type.
const QList<QRegularExpression> &values()
{
    static const QList<QRegularExpression> patterns = [] {
        QStringList names;
        for (const std::string_view axis : kAxisNames)
            names << QRegularExpression::escape(QString::fromUtf8(axis.data(), qsizetype(axis.size())));
        QStringList parameters;
        for (const std::string_view parameter : kParamNames)
            parameters << QString::fromUtf8(parameter.data(), qsizetype(parameter.size()));
        const QString axis = QStringLiteral("(?:%1)").arg(names.join(u'|'));
        const QString parameter = QStringLiteral("(?:%1)").arg(parameters.join(u'|'));
        QList<QRegularExpression> list{
            QRegularExpression(QStringLiteral("^qorvanectl: "), QRegularExpression::MultilineOption),
            // The udev rule, and the commands that install it, typed as they are,
            // whole before any word of them goes.
            QRegularExpression(QStringLiteral("\\b70-qorvane\\.rules\\b")),
            QRegularExpression(QStringLiteral("^  (?:qorvanectl udev-rule \\| )?sudo .*$"),
                               QRegularExpression::MultilineOption),
            // The bus's words, before the paths that some of them start with.
            QRegularExpression(QStringLiteral("\\b(?:open|get|set): (?:Permission denied|No such device|"
                                              "short transfer|locked by another program)|"
                                              "\\b[A-Z_]+: the device stalled the request|"
                                              "/dev/memhid\\d+: Permission denied")),
            QRegularExpression(QStringLiteral("(?<![\\w.])/[^\\s⟦⟧,;()\"']*")),
            QRegularExpression(QStringLiteral("\\b%1(?:\\.%2)?(?![\\w-])|\\b%2\\b").arg(axis, parameter)),
            QRegularExpression(QStringLiteral("\\b(?:list|show|save|load|set|defaults|history|undo|bootloader|watch|"
                                              "udev-rule)\\b")),
            QRegularExpression(QStringLiteral("--?[a-z][a-z-]*")),
            QRegularExpression(QStringLiteral("Qorvane Test Joystick|\\bqorvanectl\\b|QS-000\\d")),
            QRegularExpression(QStringLiteral("\\b(?:OPTIONS|COMMAND|FILE|VALUES|AXIS\\.PARAM=VALUE|DEVICE|N)\\b")),
            // Words of link/ and profile/, which are translated there: how
            // long a lock was waited for, and the ranges of the parameters.
            QRegularExpression(QStringLiteral("stayed locked by another program for \\d+ ms")),
            QRegularExpression(QStringLiteral("\\d+(?:\\.\\d)? to \\d+(?:\\.\\d)?")),
        };
        return list;
    }();
    return patterns;
}

// The words of plain ASCII letters left in `text` once the values and
// what the user typed are taken out: the words of the command line, and
// the names and values of its assignments ("x.deadzone=abc").
QStringList unmarkedWords(QString text, const QStringList &typed)
{
    for (const QRegularExpression &value : values())
        text.replace(value, QStringLiteral(" "));
    for (const QString &word : typed) {
        for (const QString &part : word.split(QRegularExpression(QStringLiteral("[.=]")))) {
            const QString whole = QStringLiteral("(?<![\\w.-])%1(?![\\w.-])").arg(QRegularExpression::escape(part));
            text.replace(QRegularExpression(whole), QStringLiteral(" "));
        }
    }
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (const QRegularExpressionMatch &match : word.globalMatch(text))
        words << match.captured();
    return words;
}

enum class Output {
    Prose, // messages and tables for a reader: translated
    Data,  // JSON and what scripts read: the same in every language
};

// A cell of a table line: its first and its last display column. Cells are
// set apart by two blanks or more.
struct Cell {
    std::size_t start = 0;
    std::size_t end = 0;
};

std::vector<Cell> cellsOf(const QString &line)
{
    static const QRegularExpression cell(QStringLiteral("\\S+(?: \\S+)*"));
    std::vector<Cell> cells;
    for (const QRegularExpressionMatch &match : cell.globalMatch(line)) {
        const std::size_t start = displayWidth(line.left(match.capturedStart()).toStdString());
        cells.push_back({start, start + displayWidth(match.captured().toStdString())});
    }
    return cells;
}

std::vector<std::size_t> starts(const std::vector<Cell> &cells)
{
    std::vector<std::size_t> columns;
    for (const Cell &cell : cells)
        columns.push_back(cell.start);
    return columns;
}

std::vector<std::size_t> ends(const std::vector<Cell> &cells)
{
    std::vector<std::size_t> columns;
    for (const Cell &cell : cells)
        columns.push_back(cell.end);
    return columns;
}

// The lines of `text` from the one that begins with `heading` to the next
// blank line.
QStringList tableFrom(const QString &text, const QString &heading)
{
    const QStringList lines = text.split(u'\n');
    QStringList table;
    for (const QString &line : lines) {
        if (table.isEmpty() && !line.startsWith(heading))
            continue;
        if (line.isEmpty())
            break;
        table << line;
    }
    return table;
}

// Every cell of the rows starts where a heading does: a table of columns
// aligned left, some of whose cells may be empty.
void checkCellsStartUnderHeadings(const QStringList &table)
{
    QVERIFY2(table.size() > 1, qPrintable(table.join(u'\n')));
    const std::vector<std::size_t> headings = starts(cellsOf(table.front()));
    for (const QString &row : table.mid(1)) {
        for (const std::size_t start : starts(cellsOf(row))) {
            QVERIFY2(std::find(headings.begin(), headings.end(), start) != headings.end(),
                     qPrintable(table.join(u'\n')));
        }
    }
}

// Every cell after the first ends where its heading does: a table whose
// first column is aligned left and the others right.
void checkCellsEndUnderHeadings(const QStringList &table)
{
    QVERIFY2(table.size() > 1, qPrintable(table.join(u'\n')));
    const std::vector<std::size_t> headings = ends(cellsOf(table.front()));
    for (const QString &row : table.mid(1)) {
        const std::vector<std::size_t> cells = ends(cellsOf(row));
        QCOMPARE(cells.size(), headings.size());
        QVERIFY2(std::equal(cells.begin() + 1, cells.end(), headings.begin() + 1), qPrintable(table.join(u'\n')));
    }
}

} // namespace

Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(Output)

class TestCliLanguage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setTranslationLookup({nullptr, nullptr}); }

    void everySentenceIsLookedUp_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Output>("output");

        const auto row = [](const char *name, Scene scene, const QStringList &arguments, Output output) {
            QTest::newRow(name) << scene << arguments << output;
        };
        row("show", Scene::OneStick, {"show"}, Output::Prose);
        row("show --json", Scene::OneStick, {"show", "--json"}, Output::Data);
        row("list", Scene::TwoSticks, {"list"}, Output::Prose);
        row("list --json", Scene::TwoSticks, {"list", "--json"}, Output::Data);
        row("list, no access", Scene::NoAccess, {"list"}, Output::Prose);
        row("show, no access", Scene::NoAccess, {"show"}, Output::Prose);
        row("list --json, no access", Scene::NoAccess, {"list", "--json"}, Output::Data);
        row("list, no stick", Scene::NoStick, {"list"}, Output::Prose);
        row("set two values", Scene::OneStick, {"set", "x.dz-low=2.5", "rudder.resolution=10"}, Output::Prose);
        row("set one value", Scene::OneStick, {"set", "x.dz-low=2.5"}, Output::Prose);
        row("set what the stick holds", Scene::OneStick, {"set", "x.dz-low=2.3"}, Output::Prose);
        row("set --dry-run", Scene::OneStick, {"set", "x.dz-low=2.5", "--dry-run"}, Output::Prose);
        row("set --dry-run, no change", Scene::OneStick, {"set", "x.dz-low=2.3", "--dry-run"}, Output::Prose);
        row("set, words it refuses", Scene::OneStick,
            {"set", "z.dz-low=1", "x.deadzone=1", "x.dz-low=abc", "y.dz-low=1", "y.dz-low=2", "x"}, Output::Prose);
        row("set, values out of range", Scene::OneStick, {"set", "x.dz-low=30", "rudder.resolution=9.5"},
            Output::Prose);
        row("load", Scene::OneStick, {"load", "PROFILE"}, Output::Prose);
        row("load, no such file", Scene::OneStick, {"load", "MISSING"}, Output::Prose);
        row("load, a folder", Scene::OneStick, {"load", "FOLDER"}, Output::Prose);
        row("save", Scene::OneStick, {"save", "SAVED"}, Output::Prose);
        row("defaults", Scene::OneStick, {"defaults"}, Output::Prose);
        row("history", Scene::AfterSomeWrites, {"history"}, Output::Prose);
        row("history --json", Scene::AfterSomeWrites, {"history", "--json"}, Output::Data);
        row("history, empty", Scene::OneStick, {"history"}, Output::Prose);
        row("undo", Scene::AfterSomeWrites, {"undo"}, Output::Prose);
        row("undo, empty history", Scene::OneStick, {"undo"}, Output::Prose);
        row("bootloader without --yes", Scene::OneStick, {"bootloader"}, Output::Prose);
        row("bootloader", Scene::OneStick, {"bootloader", "--yes"}, Output::Prose);
        row("watch, a stick without axes", Scene::OneStick, {"watch", "--json"}, Output::Prose);
        row("no stick", Scene::NoStick, {"show"}, Output::Prose);
        row("two sticks", Scene::TwoSticks, {"show"}, Output::Prose);
        row("--device names none", Scene::TwoSticks, {"--device", "QS-0009", "show"}, Output::Prose);
        row("--device names none, no stick", Scene::NoStick, {"--device", "QS-0009", "show"}, Output::Prose);
        row("busy", Scene::Busy, {"show"}, Output::Prose);
        row("a read refused", Scene::RefusesReads, {"show"}, Output::Prose);
        row("no command", Scene::OneStick, {}, Output::Prose);
        row("unknown command", Scene::OneStick, {"frob"}, Output::Prose);
        row("unknown option", Scene::OneStick, {"show", "--tabel"}, Output::Prose);
        row("words not expected", Scene::OneStick, {"list", "one", "two"}, Output::Prose);
        row("no file", Scene::OneStick, {"save"}, Output::Prose);
        row("no value after an option", Scene::OneStick, {"watch", "--count"}, Output::Prose);
        row("an option twice", Scene::OneStick, {"--device", "a", "--device", "b", "list"}, Output::Prose);
        row("a count refused", Scene::OneStick, {"watch", "--count", "0"}, Output::Prose);
        row("a flag given a value", Scene::OneStick, {"show", "--json=maybe"}, Output::Prose);
        row("--help", Scene::OneStick, {"--help"}, Output::Prose);
        row("set --help", Scene::OneStick, {"set", "--help"}, Output::Prose);
        row("--version", Scene::OneStick, {"--version"}, Output::Data);
        row("udev-rule", Scene::OneStick, {"udev-rule"}, Output::Data);
    }

    // Nothing a user reads is left in English, and nothing a script reads
    // changes: not the JSON, not the exit code.
    void everySentenceIsLookedUp()
    {
        QFETCH(Scene, scene);
        QFETCH(QStringList, arguments);
        QFETCH(Output, output);

        const SceneRun english = runIn(scene, arguments);
        const PseudoLanguage pseudo;
        const SceneRun translated = runIn(scene, arguments);

        QCOMPARE(translated.exitCode, english.exitCode);
        const QStringList leftInErr = unmarkedWords(translated.err, arguments);
        QVERIFY2(leftInErr.isEmpty(), qPrintable(leftInErr.join(u' ') + u'\n' + translated.err));
        if (output == Output::Data) {
            QCOMPARE(translated.out, english.out);
        } else {
            const QStringList leftInOut = unmarkedWords(translated.out, arguments);
            QVERIFY2(leftInOut.isEmpty(), qPrintable(leftInOut.join(u' ') + u'\n' + translated.out));
        }
        // Something was said in the pseudo-language, or the check above saw nothing.
        QVERIFY2((translated.out + translated.err).contains(QStringLiteral("⟦")) || output == Output::Data,
                 qPrintable(translated.out + translated.err));
    }

    // A sentence with a count takes the form for it: one, or the others.
    void countsChooseTheirForm_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("one value written") << QStringList{"set", "x.dz-low=2.5"} << QStringLiteral("¹⟦");
        QTest::newRow("two values written") << QStringList{"set", "x.dz-low=2.5", "y.dz-low=1"} << QStringLiteral("ⁿ⟦");
        QTest::newRow("one word not expected") << QStringList{"list", "one"} << QStringLiteral("qorvanectl: ¹⟦");
        QTest::newRow("two words not expected")
            << QStringList{"list", "one", "two"} << QStringLiteral("qorvanectl: ⁿ⟦");
    }

    void countsChooseTheirForm()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const PseudoLanguage pseudo;
        const SceneRun run = runIn(Scene::OneStick, arguments);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }

    // Wide headings and labels keep the columns in line: they are padded by
    // the columns they take on a terminal, not by bytes or characters.
    void columnsLineUp()
    {
        const PseudoLanguage pseudo;

        const SceneRun show = runIn(Scene::OneStick, {"show"});
        const QStringList lines = show.out.split(u'\n');
        // The joystick and the calibration flag start in one column.
        QCOMPARE(displayWidth(lines[0].left(lines[0].indexOf(u'⟦', 1)).toStdString()),
                 displayWidth(lines[1].left(lines[1].indexOf(u'⟦', 1)).toStdString()));
        checkCellsEndUnderHeadings(tableFrom(show.out, QString::fromStdString(pseudoTranslation("axis"))));

        const SceneRun changes = runIn(Scene::OneStick, {"set", "x.dz-low=2.5", "rudder.resolution=10"});
        const QStringList changeTable = changes.out.trimmed().split(u'\n');
        const std::vector<std::size_t> headingEnds = ends(cellsOf(changeTable.front()));
        for (const QString &row : changeTable.mid(1)) {
            const std::vector<std::size_t> rowEnds = ends(cellsOf(row));
            QCOMPARE(rowEnds.size(), std::size_t{4}); // value, now, the arrow, new
            QCOMPARE(rowEnds[1], headingEnds[1]);
            QCOMPARE(rowEnds[3], headingEnds[2]);
        }

        checkCellsStartUnderHeadings(runIn(Scene::TwoSticks, {"list"}).out.trimmed().split(u'\n'));
        checkCellsStartUnderHeadings(runIn(Scene::AfterSomeWrites, {"history"}).out.trimmed().split(u'\n'));

        // The help's descriptions start in one column: beside a name, or
        // below one that reaches it.
        for (const QStringList &arguments :
             {QStringList{"--help"}, QStringList{"set", "--help"}, QStringList{"save", "--help"}}) {
            const SceneRun help = runIn(Scene::OneStick, arguments);
            for (const QString &line : help.out.split(u'\n')) {
                if (!line.startsWith(QStringLiteral("  ")))
                    continue;
                const std::vector<Cell> cells = cellsOf(line);
                if (cells.size() == 1) // a name that reaches the column, or the description below it
                    QVERIFY2(cells.front().start == 30 || cells.front().end >= 30, qPrintable(help.out));
                else
                    QVERIFY2(cells.back().start == 30, qPrintable(help.out));
            }
        }
    }

    // The live view of watch keeps within the terminal, however wide the
    // characters of its heading.
    void liveViewKeepsWithinTheTerminal()
    {
        InputLayout layout;
        layout.axes.push_back({"X", kGenericDesktopPage, 0x30, -100, 100, {0, 0, 8}});
        layout.buttons.push_back({2, {0, 8, 1}});
        const std::string heading = pseudoTranslation("q or Ctrl+C stops: Qorvane Test Joystick");
        for (const std::size_t width : {std::size_t{41}, std::size_t{30}, std::size_t{7}}) {
            for (const std::string &line : watchViewLines(heading, {InputState("/dev/hidraw5", layout)}, width))
                QVERIFY2(displayWidth(line) <= width, line.c_str());
        }
    }
};

QTEST_APPLESS_MAIN(TestCliLanguage)
#include "tst_clilanguage.moc"
