/*
 * Tests PluralExpression in two halves. The evaluates rows give a rule, a count n and the expected
 * value, which answer() obtains by parsing and then evaluating; the rejects rows give rules for
 * which parse() must return nothing. Failing to parse and having no answer for one n are kept
 * apart: a division by zero parses well and fails only when evaluated with the n that causes it.
 */
#include "PluralExpression.h"

#include <QTest>

#include <climits>
#include <string>

// gettext's grammar of plural rules: what C would make of the expression,
// in unsigned long, and nothing for what gettext would not read. The
// catalogue test holds whole rules against glibc; these are the corners a
// real language's rule does not reach.
class TestPluralExpression : public QObject {
    Q_OBJECT

    // -1: the rule has no answer for n.
    static qlonglong answer(const QByteArray &rule, unsigned long n)
    {
        const auto expression = PluralExpression::parse(std::string_view(rule.constData(), rule.size()));
        // A rule that does not parse ends the whole run here, so it cannot pass for the -1 of a
        // rule without an answer.
        if (!expression)
            qFatal("\"%s\" does not parse", rule.constData());
        const auto value = expression->evaluate(n);
        return value ? static_cast<qlonglong>(*value) : -1;
    }

private slots:
    void evaluates_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<qulonglong>("n");
        QTest::addColumn<qlonglong>("expected");
        QTest::newRow("* before +") << QByteArray("1 + n * 3") << 2ULL << 7LL;
        QTest::newRow("parentheses") << QByteArray("(1 + n) * 3") << 2ULL << 9LL;
        QTest::newRow("ten parentheses deep") << QByteArray(10, '(') + 'n' + QByteArray(10, ')') << 3ULL << 3LL;
        // 10 - 3 - 2 is 5 and 100 / 10 / 5 is 2, which makes 7. Grouped to the right they would be
        // 9 and 50.
        QTest::newRow("- and / group to the left") << QByteArray("n - 3 - 2 + 100 / 10 / 5") << 10ULL << 7LL;
        QTest::newRow("% as * and /") << QByteArray("n % 10 * 2") << 23ULL << 6LL;
        QTest::newRow("! binds tightest") << QByteArray("!n % 2") << 0ULL << 1LL;
        QTest::newRow("!!") << QByteArray("!!n") << 5ULL << 1LL;
        // 3 < 5 gives 1, which equals 1. With equality first it would be 3 < 0, hence 0.
        QTest::newRow("comparisons before equality") << QByteArray("n < 5 == 1") << 3ULL << 1LL;
        QTest::newRow("&& before ||") << QByteArray("n == 1 || n > 2 && n < 4") << 1ULL << 1LL;
        QTest::newRow("&& before ||, no") << QByteArray("n == 1 || n > 2 && n < 4") << 5ULL << 0LL;
        QTest::newRow("?: nests to the right") << QByteArray("n == 1 ? 0 : n == 2 ? 1 : 2") << 2ULL << 1LL;
        QTest::newRow("?: in the middle") << QByteArray("n ? n == 1 ? 5 : 6 : 7") << 3ULL << 6LL;
        // 0 - 1 becomes ULONG_MAX, which is greater than 5; in signed arithmetic the answer would
        // be 0.
        QTest::newRow("unsigned: 0 - 1 wraps round") << QByteArray("n - 1 > 5") << 0ULL << 1LL;
        // ULONG_MAX ends in the digit 5 whether unsigned long has 32 or 64 bits, so the row holds
        // for both.
        QTest::newRow("the largest count") << QByteArray("n % 10") << qulonglong(ULONG_MAX) << 5LL;
        QTest::newRow("no blanks") << QByteArray("n%10==1&&n%100!=11?0:1") << 21ULL << 0LL;
        QTest::newRow("ends at ;") << QByteArray("n != 1; nplurals=2") << 1ULL << 0LL;
        QTest::newRow("ends at a line's end") << QByteArray("n>1\nX-Generator: 7") << 2ULL << 1LL;
        QTest::newRow("dividing by zero") << QByteArray("5 / (n - 1)") << 1ULL << -1LL;
        QTest::newRow("remainder of zero") << QByteArray("5 % n") << 0ULL << -1LL;
        // In this row and the next two, n is 0 and the part not chosen divides by it: an evaluator
        // that worked out both sides would give -1.
        QTest::newRow("&& spares its right side") << QByteArray("n != 0 && 5 / n") << 0ULL << 0LL;
        QTest::newRow("|| spares its right side") << QByteArray("n == 0 || 5 / n") << 0ULL << 1LL;
        QTest::newRow("?: spares the other branch") << QByteArray("n ? 5 / n : 7") << 0ULL << 7LL;
    }

    void evaluates()
    {
        QFETCH(QByteArray, rule);
        QFETCH(qulonglong, n);
        QFETCH(qlonglong, expected);
        // The columns have Qt's fixed types, which QFETCH must name exactly. Narrowing n loses
        // nothing, as no row goes beyond ULONG_MAX.
        QCOMPARE(answer(rule, static_cast<unsigned long>(n)), expected);
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("nothing") << QByteArray("");
        QTest::newRow("blanks") << QByteArray("  ;");
        QTest::newRow("an operand missing") << QByteArray("n +");
        QTest::newRow("unclosed") << QByteArray("(n");
        QTest::newRow("unopened") << QByteArray("n)");
        // This row and the next two are valid C, yet outside gettext's grammar, so they must not
        // parse.
        QTest::newRow("= for ==") << QByteArray("n = 1");
        QTest::newRow("& for &&") << QByteArray("n & 1");
        QTest::newRow("unary minus") << QByteArray("-n");
        QTest::newRow("another variable") << QByteArray("m != 1");
        QTest::newRow("? without :") << QByteArray("n ? 1");
        QTest::newRow(": without ?") << QByteArray("n : 1");
        QTest::newRow("two operands in a row") << QByteArray("n 1");
        // A newline ends a rule, as a row above shows, but a carriage return before it does not.
        QTest::newRow("a carriage return") << QByteArray("n != 1\r\n");
        // From here on the rules are well formed and refused only for their depth or length. Ten
        // parentheses parse above and 65 must not, so a changed limit has to stay between the two.
        QTest::newRow("nested too deep") << QByteArray(65, '(') + 'n' + QByteArray(65, ')');
        QTest::newRow("! too many times") << QByteArray(100, '!') + 'n';
        QTest::newRow("a chain too long") << QByteArray("n") + QByteArray("+n").repeated(100);
        QTest::newRow("?: nested too deep") << QByteArray("n ? 1 : ").repeated(100) + '0';
    }

    void rejects()
    {
        QFETCH(QByteArray, rule);
        QVERIFY(!PluralExpression::parse(std::string_view(rule.constData(), rule.size())));
    }
};

QTEST_GUILESS_MAIN(TestPluralExpression)
#include "tst_pluralexpression.moc"
