// How wide qorvanectl takes text to show on a terminal, which lines up its
// tables, its help and the live view of watch in every language.
#include "DisplayWidth.h"

#include <QTest>

// Measures text in terminal columns, cuts it to a width and pads it, and holds each result against
// a known answer. The table feeds one string through displayWidth() and twice through
// cutToWidth(), while padding has a test of its own. QFETCH can only read std::string columns once
// the type is declared here.
Q_DECLARE_METATYPE(std::string)

class TestCliDisplayWidth : public QObject {
    Q_OBJECT
private slots:
    void widthAndCut_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<std::string>("cut");

        QTest::newRow("ASCII") << std::string("dz-low") << 6 << 4 << std::string("dz-l");
        // Ten bytes but nine columns, so counting bytes would fail here.
        QTest::newRow("two-byte letters") << std::string("Auflösung") << 9 << 5 << std::string("Auflö");
        QTest::newRow("ideographs count two") << std::string("分解能") << 6 << 4 << std::string("分解");
        // Two characters fill four columns and the third would reach six, so a cut at five gives
        // only four.
        QTest::newRow("a wide character is not cut in half") << std::string("分解能") << 6 << 5 << std::string("分解");
        QTest::newRow("fullwidth letters") << std::string("ＡＢ") << 4 << 3 << std::string("Ａ");
        QTest::newRow("Hangul") << std::string("축 설정") << 7 << 3 << std::string("축 ");
        QTest::newRow("narrow brackets outside ASCII") << std::string("⟦x⟧") << 3 << 2 << std::string("⟦x");
        // A byte that does not decode counts as one column and may be cut off alone: 1 + 1 + 1 =
        // 3.
        QTest::newRow("bytes that are no UTF-8") << std::string("a\xff\xfe") << 3 << 2 << std::string("a\xff");
        QTest::newRow("a sequence cut short") << std::string("\xe5\x88") << 2 << 1 << std::string("\xe5");
        QTest::newRow("nothing fits") << std::string("軸") << 2 << 1 << std::string();
    }

    void widthAndCut()
    {
        QFETCH(std::string, text);
        QFETCH(int, width);
        QFETCH(int, cutAt);
        QFETCH(std::string, cut);
        QCOMPARE(displayWidth(text), std::size_t(width));
        QCOMPARE(cutToWidth(text, std::size_t(cutAt)), cut);
        // A cut at exactly the full width must lose nothing.
        QCOMPARE(cutToWidth(text, std::size_t(width)), text);
    }

    // Padding fills columns, not bytes or characters; text too wide stays whole.
    void padding()
    {
        // Four columns are taken, so two spaces reach six.
        QCOMPARE(padEnd("分解", 6), std::string("分解  "));
        QCOMPARE(padStart("Auflösung", 11), std::string("  Auflösung"));
        QCOMPARE(padEnd("分解能", 4), std::string("分解能"));
    }
};

QTEST_APPLESS_MAIN(TestCliDisplayWidth)
#include "tst_clidisplaywidth.moc"
