/*
 * Checks how numbered placeholders are filled in and what comes back when no translation is
 * installed. Qt Test calls the _data slot first, then runs putsArgumentsInPlace() once for each
 * row it added, with QFETCH reading that row's columns. countsFallBackToEnglish() has no table and
 * sets the lookup itself before its checks.
 */
#include "Translation.h"

#include <QTest>

#include <string>

class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void putsArgumentsInPlace_data();
    void putsArgumentsInPlace();
    void countsFallBackToEnglish();
};

void TestTranslation::putsArgumentsInPlace_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("in order") << "%1 stayed locked for %2 ms" << QStringList{"/dev/hidraw0", "5000"}
                              << "/dev/hidraw0 stayed locked for 5000 ms";
    QTest::newRow("reordered") << "%2 ms: %1" << QStringList{"a", "b"} << "b ms: a";
    QTest::newRow("twice") << "%1 and %1" << QStringList{"x"} << "x and x";
    // A path may hold "%2"; it is a value, not a place for the next one.
    QTest::newRow("argument holding a placeholder") << "%1 then %2" << QStringList{"50%2", "b"} << "50%2 then b";
    // %3 has no value here, so it stays in the text, and the unused b causes no error.
    QTest::newRow("no argument for it") << "%1 of %3" << QStringList{"a", "b"} << "a of %3";
    QTest::newRow("plain percent") << "100% sure, %" << QStringList{"a"} << "100% sure, %";
    // One digit is read after the percent sign, so %10 is %1 followed by a plain 0; numbering
    // starts at 1, so %0 stays.
    QTest::newRow("percent zero") << "%0 %10" << QStringList{"a"} << "%0 a0";
    QTest::newRow("multi-byte text") << "„%1“ – 軸 %2" << QStringList{"X", "Ü"} << "„X“ – 軸 Ü";
}

void TestTranslation::putsArgumentsInPlace()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    std::vector<std::string> values;
    for (const QString &argument : arguments)
        values.push_back(argument.toStdString());
    std::string text;
    // A braced list has its length fixed in the source, so each argument count needs its own case;
    // a row with three would end in QFAIL.
    switch (values.size()) {
    case 1:
        text = withArguments(pattern.toStdString(), {values[0]});
        break;
    case 2:
        text = withArguments(pattern.toStdString(), {values[0], values[1]});
        break;
    default:
        QFAIL("a row with an unexpected number of arguments");
    }
    QCOMPARE(QString::fromStdString(text), expected);
}

void TestTranslation::countsFallBackToEnglish()
{
    setTranslationLookup({nullptr, nullptr});
    // 1 takes the singular, 0 and 2 the plural, and %1 comes back unfilled.
    QCOMPARE(translatedCount("%1 value", "%1 values", 1), std::string("%1 value"));
    QCOMPARE(translatedCount("%1 value", "%1 values", 0), std::string("%1 values"));
    QCOMPARE(translatedCount("%1 value", "%1 values", 2), std::string("%1 values"));
    QCOMPARE(translated("as it is"), std::string("as it is"));
}

QTEST_APPLESS_MAIN(TestTranslation)
#include "tst_translation.moc"
