/*
 * Checks which catalogue folders catalogueLanguages picks, and in what order, from four locale
 * settings and a list of display languages. Each data row holds those five inputs and the expected
 * folders; chooses() packs the inputs into a LanguageWishes and compares the whole list, so order
 * and length count as well as content. An empty expected list means that no catalogue is to be
 * tried and the texts stay English.
 */
#include "CatalogueLanguages.h"

#include <QTest>

// The catalogues qorvanectl tries on Windows, best first: gettext's choice,
// with the display languages where gettext would take the locale, and
// English ending the list.
class TestCatalogueLanguages : public QObject {
    Q_OBJECT

private slots:
    void chooses_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("displayLanguages");
        QTest::addColumn<QStringList>("expected");
        // Stands for a variable that is not set: chooses() turns it into an empty std::string, so
        // unset and empty are one case here.
        const QString none;
        const QStringList noDisplay;

        // Each tag gives its country's folder and then the bare language before the next tag has
        // its turn: de-DE yields de_DE and de, and only then fr-FR yields fr_FR and fr.
        QTest::newRow("display languages, country first")
            << none << none << none << none << QStringList{"de-DE", "fr-FR"}
            << QStringList{"de_DE", "de", "fr_FR", "fr"};
        QTest::newRow("display: English first")
            << none << none << none << none << QStringList{"en-US", "de-DE"} << QStringList{};
        // English cuts the list off where it stands and adds no folder itself, so de-DE after
        // en-US is not reached.
        QTest::newRow("display: English second")
            << none << none << none << none << QStringList{"ru-RU", "en-US", "de-DE"} << QStringList{"ru_RU", "ru"};
        QTest::newRow("display: a script is no folder")
            << none << none << none << none << QStringList{"zh-Hans-CN"} << QStringList{"zh_CN", "zh"};
        QTest::newRow("display: a region by number")
            << none << none << none << none << QStringList{"es-419"} << QStringList{"es_419", "es"};
        QTest::newRow("display: language alone")
            << none << none << none << none << QStringList{"ja"} << QStringList{"ja"};

        QTest::newRow("LANGUAGE before the display languages")
            << "pt_BR:de" << none << none << none << QStringList{"fr-FR"} << QStringList{"pt_BR", "pt", "de"};
        QTest::newRow("LANGUAGE: English ends the list")
            << "de:en:fr" << none << none << none << noDisplay << QStringList{"de"};
        QTest::newRow("LANGUAGE: English first") << "en_GB:de" << none << none << none << noDisplay << QStringList{};
        QTest::newRow("LANGUAGE: C ends the list") << "C:de" << none << none << none << noDisplay << QStringList{};
        // Empty items are skipped, not taken as an end. The item de is listed once, though de_DE
        // has already brought it in as its fallback.
        QTest::newRow("LANGUAGE: empty items")
            << "::de_DE:de:" << none << none << none << noDisplay << QStringList{"de_DE", "de"};
        QTest::newRow("LANGUAGE before the locale")
            << "it" << none << none << "de_DE.UTF-8" << noDisplay << QStringList{"it"};
        // With the locale C, neither LANGUAGE nor the display languages count. C.UTF-8 in the next
        // row is a different name, under which LANGUAGE does.
        QTest::newRow("LANGUAGE in the C locale is not heeded")
            << "de" << none << none << "C" << QStringList{"fr-FR"} << QStringList{};
        QTest::newRow("LANGUAGE in C.UTF-8 is heeded") << "de"
                                                       << "C.UTF-8" << none << none << noDisplay << QStringList{"de"};

        // The country outranks the modifier: de_AT, without @euro, comes before de@euro.
        QTest::newRow("LANG: codeset left out, modifier kept")
            << none << none << none << "de_AT.UTF-8@euro" << noDisplay
            << QStringList{"de_AT@euro", "de_AT", "de@euro", "de"};
        QTest::newRow("LANG before the display languages")
            << none << none << none << "pl_PL.UTF-8" << QStringList{"de-DE"} << QStringList{"pl_PL", "pl"};
        QTest::newRow("LC_MESSAGES before LANG") << none << none << "it_IT"
                                                 << "de_DE" << noDisplay << QStringList{"it_IT", "it"};
        QTest::newRow("LC_ALL before LC_MESSAGES") << none << "fr_FR"
                                                   << "it_IT"
                                                   << "de_DE" << noDisplay << QStringList{"fr_FR", "fr"};
        // A locale that is set shuts out the display languages even when it means English, so
        // de-DE is not tried.
        QTest::newRow("LANG=C.UTF-8 means English")
            << none << none << none << "C.UTF-8" << QStringList{"de-DE"} << QStringList{};
        QTest::newRow("LC_ALL=POSIX means English") << none << "POSIX" << none << "de_DE" << noDisplay << QStringList{};
        QTest::newRow("nothing at all") << none << none << none << none << noDisplay << QStringList{};
    }

    void chooses()
    {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QStringList, displayLanguages);
        QFETCH(QStringList, expected);

        // The values go in by position, and the first four are all strings: a swap would still
        // compile and show only as wrong folders.
        LanguageWishes wishes{
            language.toStdString(), lcAll.toStdString(), lcMessages.toStdString(), lang.toStdString(), {}};
        for (const QString &tag : displayLanguages)
            wishes.displayLanguages.push_back(tag.toStdString());
        QStringList folders;
        for (const std::string &folder : catalogueLanguages(wishes))
            folders.append(QString::fromStdString(folder));
        QCOMPARE(folders, expected);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueLanguages)
#include "tst_cataloguelanguages.moc"
