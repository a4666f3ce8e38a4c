// qorvanectl's lookup as the program sets it up: gettext, with the catalogues
// built beside the program, in the language LANGUAGE names. This test is
// built one folder below the top of the build tree, as the programs are, so
// that it finds those catalogues as they do.
#include "InstalledCatalogue.h"
#include "Translation.h"

#include <QTest>

#include <clocale>
#include <string>

class TestInstalledCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // gettext heeds LANGUAGE in any locale but C (C.UTF-8 too, on
        // Debian 13): ctest runs this under the English locale that the
        // build makes for the tests.
        const char *locale = std::setlocale(LC_MESSAGES, "");
        const std::string name = locale ? locale : "C";
        QVERIFY2(name != "C" && name != "POSIX" && !name.starts_with("C."),
                 qPrintable("run under a locale other than C, as ctest does, not " + QString::fromStdString(name)));
    }

    void cleanup() { setTranslationLookup({nullptr, nullptr}); }

    // The form each language's rule picks for a count, three of them in
    // the Slavic languages; a language with no catalogue (xx) keeps
    // English's own two.
    void countedSentences_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<QString>("expected");

        const auto ru = [](const char *word) {
            return QStringLiteral("%1: отсутствует %3 (требуется %2 ") + QString::fromUtf8(word) + u')';
        };
        for (const auto &[count, word] : {std::pair{1, "значение"},
                                          {2, "значения"},
                                          {5, "значений"},
                                          {11, "значений"},
                                          {21, "значение"},
                                          {22, "значения"}}) {
            QTest::addRow("ru %d", count) << QByteArray("ru") << qulonglong(count) << ru(word);
        }
        QTest::newRow("pl 1") << QByteArray("pl") << 1ULL << QStringLiteral("%1: brak %3 (wymagana %2 wartość)");
        QTest::newRow("pl 3") << QByteArray("pl") << 3ULL << QStringLiteral("%1: brak %3 (wymagane %2 wartości)");
        QTest::newRow("pl 12") << QByteArray("pl") << 12ULL << QStringLiteral("%1: brak %3 (wymaganych %2 wartości)");
        QTest::newRow("cs 4") << QByteArray("cs") << 4ULL << QStringLiteral("%1: chybí %3 (vyžadovány %2 hodnoty)");
        QTest::newRow("cs 5") << QByteArray("cs") << 5ULL << QStringLiteral("%1: chybí %3 (vyžadováno %2 hodnot)");
        QTest::newRow("de 1") << QByteArray("de") << 1ULL << QStringLiteral("%1: %3 fehlt (%2 Wert erforderlich)");
        QTest::newRow("de 0") << QByteArray("de") << 0ULL << QStringLiteral("%1: %3 fehlt (%2 Werte erforderlich)");
        QTest::newRow("fr 0") << QByteArray("fr") << 0ULL << QStringLiteral("%1 : %3 manquant (%2 valeur requise)");
        QTest::newRow("fr 2") << QByteArray("fr") << 2ULL << QStringLiteral("%1 : %3 manquant (%2 valeurs requises)");
        QTest::newRow("ja 7") << QByteArray("ja") << 7ULL
                              << QStringLiteral("%1: %3 が %2 個必要ですが、指定されていません");
        // A count beyond 32 bits, whole: cut to 32 bits it would be 1.
        QTest::newRow("ru 2^40 + 1") << QByteArray("ru") << (1ULL << 40) + 1 << ru("значений");
    }

    void countedSentences()
    {
        QFETCH(QByteArray, language);
        QFETCH(qulonglong, count);
        QFETCH(QString, expected);

        qputenv("LANGUAGE", language);
        useInstalledCatalogue();
        QCOMPARE(QString::fromStdString(translatedCount("%1: %2 required %3 missing", "%1: %2 required %3 missing",
                                                        static_cast<std::size_t>(count))),
                 expected);
    }

    // Where no catalogue matches, English byte for byte, with English's
    // form for the count; the first language of a list that has one.
    void languageList_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<QString>("expected");

        QTest::newRow("none, one") << QByteArray("xx") << 1ULL
                                   << QStringLiteral("The following argument was not expected: %1");
        QTest::newRow("none, two") << QByteArray("xx_YY") << 2ULL
                                   << QStringLiteral("The following arguments were not expected: %1");
        QTest::newRow("first with a catalogue")
            << QByteArray("xx:pt_BR:de") << 2ULL << QStringLiteral("Os seguintes argumentos não eram esperados: %1");
        QTest::newRow("country to language")
            << QByteArray("de_AT") << 1ULL << QStringLiteral("Das folgende Argument wurde nicht erwartet: %1");
        QTest::newRow("C ends the list") << QByteArray("C:de") << 1ULL
                                         << QStringLiteral("The following argument was not expected: %1");
    }

    void languageList()
    {
        QFETCH(QByteArray, language);
        QFETCH(qulonglong, count);
        QFETCH(QString, expected);

        qputenv("LANGUAGE", language);
        useInstalledCatalogue();
        QCOMPARE(QString::fromStdString(translatedCount("The following argument was not expected: %1",
                                                        "The following arguments were not expected: %1",
                                                        static_cast<std::size_t>(count))),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestInstalledCatalogue)
#include "tst_installedcatalogue.moc"
