#include "MoCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <optional>
#include <string>
#include <vector>

// The reader of .mo files that qorvanectl uses on Windows answers as glibc's
// gettext does on the same catalogue, and a damaged catalogue is not used.
//
// msgfmt builds the catalogues from catalogues/*.po. The comparison puts
// each where gettext finds it, in a made-up language "xx", under a text
// domain of its own.
class TestMoCatalogue : public QObject {
    Q_OBJECT

    struct Sentence {
        const char *one;
        const char *other; // nullptr for a sentence without a count
    };
    // Every catalogue has the same originals: translated ones, one with a
    // count and one without, ones that msgfmt leaves out (fuzzy or
    // untranslated), one translated only in a context, one that is not
    // there at all; and each asked for as it is not written, with or
    // without a count.
    static std::vector<Sentence> sentences()
    {
        return {
            {"Saved the profile", nullptr},
            {"Wrote %1", nullptr},
            {"%1 value changed", "%1 values changed"},
            {"%1 joystick found", "%1 joysticks found"},
            {"The joystick is busy", nullptr},
            {"Nothing to write", nullptr},
            {"Twist", nullptr},
            {"Not in any catalogue", "Not in any catalogues"},
            {"%1 value changed", nullptr},
            {"Saved the profile", "Saved the profiles"},
        };
    }

    static std::vector<unsigned long> counts()
    {
        std::vector<unsigned long> all;
        for (unsigned long n = 0; n <= 300; ++n)
            all.push_back(n);
        for (const unsigned long n : {1000UL, 1001UL, 1002UL, 1011UL, 1021UL, 1000000UL, 4294967295UL, ULONG_MAX})
            all.push_back(n);
        return all;
    }

    static QByteArray catalogueBytes(const char *name)
    {
        QFile file(QStringLiteral(QORVANE_TEST_CATALOGUE_DIR "/%1.mo").arg(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("%s is missing; the build makes it", qPrintable(file.fileName()));
        return file.readAll();
    }

    static std::optional<MoCatalogue> read(const QByteArray &bytes)
    {
        return MoCatalogue::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    // A copy of bytes with the 32-bit word at offset set, in the byte order
    // msgfmt wrote it in (this machine's).
    static QByteArray withWord(QByteArray bytes, int offset, quint32 value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    }
    static quint32 wordAt(const QByteArray &bytes, int offset)
    {
        quint32 value = 0;
        std::memcpy(&value, bytes.constData() + offset, sizeof value);
        return value;
    }

private slots:
    void initTestCase()
    {
        // gettext heeds LANGUAGE in any locale but C's, and converts
        // nothing from a UTF-8 catalogue to a UTF-8 locale.
        m_gettextAtHand = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
        qputenv("LANGUAGE", "xx");
    }

    void answersAsGettext_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        // A change to the catalogue as msgfmt built it, of the same length.
        QTest::addColumn<QByteArray>("replaced");
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("Russian: three forms") << QByteArray("ru") << QByteArray() << QByteArray();
        QTest::newRow("Polish: three forms, one only for 1") << QByteArray("pl") << QByteArray() << QByteArray();
        QTest::newRow("four forms by every operator") << QByteArray("operators") << QByteArray() << QByteArray();
        QTest::newRow("a rule beyond the count of forms")
            << QByteArray("operators") << QByteArray("nplurals=4") << QByteArray("nplurals=2");
        QTest::newRow("no Plural-Forms: English's rule") << QByteArray("germanic") << QByteArray() << QByteArray();
        QTest::newRow("Russian, written big-endian") << QByteArray("ru-big-endian") << QByteArray() << QByteArray();
    }

    void answersAsGettext()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QByteArray, replaced);
        QFETCH(QByteArray, replacement);
        if (!m_gettextAtHand)
            QSKIP("this system has no C.UTF-8 locale for gettext to compare with");
        QByteArray bytes = catalogueBytes(catalogue.constData());
        if (!replaced.isEmpty()) {
            QVERIFY(bytes.contains(replaced));
            bytes.replace(replaced, replacement);
        }

        // One text domain per row: gettext keeps every catalogue it loaded.
        static int rows = 0;
        const QByteArray domain = "row" + QByteArray::number(++rows);
        QTemporaryDir locale;
        QVERIFY(QDir(locale.path()).mkpath(QStringLiteral("xx/LC_MESSAGES")));
        QFile file(locale.filePath(QStringLiteral("xx/LC_MESSAGES/%1.mo").arg(QLatin1String(domain))));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        bindtextdomain(domain.constData(), QFile::encodeName(locale.path()).constData());
        // Else both would agree on English for want of a catalogue.
        QVERIFY2(std::string(dgettext(domain.constData(), "Saved the profile")) != "Saved the profile",
                 "gettext finds no catalogue to compare with");

        const auto ours = read(bytes);
        QVERIFY(ours);
        for (const Sentence &sentence : sentences()) {
            if (!sentence.other) {
                QCOMPARE(QByteArray::fromStdString(ours->sentence(sentence.one)),
                         QByteArray(dgettext(domain.constData(), sentence.one)));
                continue;
            }
            for (const unsigned long n : counts()) {
                const QByteArray answer =
                    QByteArray::fromStdString(ours->countedSentence(sentence.one, sentence.other, n));
                const QByteArray expected(dngettext(domain.constData(), sentence.one, sentence.other, n));
                QVERIFY2(answer == expected,
                         qPrintable(QStringLiteral("\"%1\" for %2: \"%3\", gettext says \"%4\"")
                                        .arg(QLatin1String(sentence.one), QString::number(n), QString::fromUtf8(answer),
                                             QString::fromUtf8(expected))));
            }
        }
    }

    // Where gettext would crash (SIGFPE), English.
    void ruleDividingByZeroLeavesThatCountEnglish()
    {
        QByteArray bytes = catalogueBytes("operators");
        const QByteArray guarded("n != 0 && 100 / n");
        const QByteArray unguarded("n != 0 || 100 / n");
        QVERIFY(bytes.contains(guarded));
        bytes.replace(guarded, unguarded);
        const auto catalogue = read(bytes);
        QVERIFY(catalogue);
        const auto valuesChanged = [&](unsigned long n) {
            return QByteArray::fromStdString(catalogue->countedSentence("%1 value changed", "%1 values changed", n));
        };
        QCOMPARE(valuesChanged(0), QByteArray("%1 values changed"));
        QCOMPARE(valuesChanged(2), QByteArray("%1 value, form 1"));
        QCOMPARE(QByteArray::fromStdString(catalogue->sentence("Saved the profile")),
                 QByteArray("saved (every operator)"));
    }

    void damagedCatalogueIsNotUsed_data()
    {
        const QByteArray good = catalogueBytes("ru");
        const quint32 count = wordAt(good, 8);
        const quint32 originals = wordAt(good, 12);
        const quint32 firstOriginal = wordAt(good, static_cast<int>(originals) + 4);
        const auto size = static_cast<quint32>(good.size());
        QVERIFY(count > 1);

        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a catalogue") << withWord(good, 0, 0x12345678);
        QTest::newRow("a revision to come") << withWord(good, 4, 2U << 16);
        QTest::newRow("more strings than the file holds") << withWord(good, 8, 0xffffffff);
        QTest::newRow("original table past the end") << withWord(good, 12, size);
        QTest::newRow("translation table wrapping round") << withWord(good, 16, 0xfffffff8);
        QTest::newRow("a string past the end") << withWord(good, static_cast<int>(originals) + 4, size);
        QTest::newRow("a string longer than the file") << withWord(good, static_cast<int>(originals), 0xffffffff);
        QByteArray unterminated = good;
        unterminated[static_cast<int>(firstOriginal + wordAt(good, static_cast<int>(originals)))] = 'x';
        QTest::newRow("a string without its NUL") << unterminated;
        QByteArray badRule = good;
        badRule.replace("plural=(", "plural=)");
        QTest::newRow("a plural rule that does not parse") << badRule;
        QByteArray badCount = good;
        badCount.replace("nplurals=3", "nplurals=x");
        QTest::newRow("a form count that is no number") << badCount;
    }

    void damagedCatalogueIsNotUsed()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!read(bytes));
    }

    // msgfmt ends the file with the last string's NUL, so no part of it
    // short of the whole is a catalogue.
    void everyTruncationIsRejected()
    {
        const QByteArray whole = catalogueBytes("ru");
        QVERIFY(read(whole));
        for (int size = 0; size < whole.size(); ++size)
            QVERIFY2(!read(whole.left(size)), qPrintable(QStringLiteral("%1 bytes of %2").arg(size).arg(whole.size())));
    }

private:
    bool m_gettextAtHand = false;
};

QTEST_GUILESS_MAIN(TestMoCatalogue)
#include "tst_mocatalogue.moc"
