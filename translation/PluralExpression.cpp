/*
 * Turns the text of a plural rule into a flat vector of nodes, then works the rule out for a
 * count. The Parser's functions hand each other indexes into that vector, with -1 after a failure,
 * and add operands before the operator that uses them. A failure is sticky: once m_failed is set,
 * take() and add() refuse, so the functions unwind without checking each result. evaluate() walks
 * down from m_root, and a division by zero comes back up as nullopt through the operators that
 * needed its value.
 */
#include "PluralExpression.h"

#include <algorithm>
#include <cstddef>

namespace {

// Far beyond any language's rule (Russian's is eight deep), and shallow
// enough that a hostile catalogue cannot exhaust the stack, neither of the
// parser nor of evaluate().
constexpr int kMaxDepth = 64;

} // namespace

// Recursive descent over gettext's grammar, one function per level of
// precedence, loosest first. Every binary operator but ?: groups to the
// left. Where two operators share a first character, the longer one is
// tried first ("<=" before "<"), as gettext's lexer reads them.
class PluralExpression::Parser {
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {
    }

    std::optional<PluralExpression> parse()
    {
        const int root = conditional();
        // Text left over is an error too: "n 5" parses as n and then stops at the 5, which atEnd()
        // rejects.
        if (m_failed || !atEnd())
            return std::nullopt;
        PluralExpression expression;
        expression.m_nodes = std::move(m_nodes);
        expression.m_root = root;
        return expression;
    }

private:
    // Counts the parser's own recursion while it lives.
    class Nesting {
    public:
        // Every cycle of the grammar passes through conditional() or negation(), so counting in
        // those two bounds the recursion. add() cannot do it, since parentheses leave no node.
        // Each pair costs two levels: the outermost expression takes 2, so 31 pairs reach 64 and a
        // 32nd fails.
        explicit Nesting(Parser &parser)
            : m_parser(parser)
        {
            if (++m_parser.m_nesting > kMaxDepth)
                m_parser.m_failed = true;
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    int conditional()
    {
        const Nesting nesting(*this);
        if (m_failed)
            return -1;
        const int condition = logicalOr();
        if (!take("?"))
            return condition;
        // Both branches are read by conditional(), so "a ? 0 : b ? 1 : 2" groups to the right, as
        // a ? 0 : (b ? 1 : 2).
        const int whenTrue = conditional();
        if (!take(":"))
            return fail();
        const int whenFalse = conditional();
        return add(Operation::Choice, condition, whenTrue, whenFalse);
    }

    int logicalOr()
    {
        int left = logicalAnd();
        while (!m_failed && take("||"))
            left = add(Operation::Or, left, logicalAnd());
        return left;
    }

    int logicalAnd()
    {
        int left = equality();
        while (!m_failed && take("&&"))
            left = add(Operation::And, left, equality());
        return left;
    }

    int equality()
    {
        int left = comparison();
        while (!m_failed) {
            if (take("=="))
                left = add(Operation::Equal, left, comparison());
            else if (take("!="))
                left = add(Operation::NotEqual, left, comparison());
            else
                break;
        }
        return left;
    }

    int comparison()
    {
        int left = sum();
        while (!m_failed) {
            if (take("<="))
                left = add(Operation::LessOrEqual, left, sum());
            else if (take(">="))
                left = add(Operation::GreaterOrEqual, left, sum());
            else if (take("<"))
                left = add(Operation::Less, left, sum());
            else if (take(">"))
                left = add(Operation::Greater, left, sum());
            else
                break;
        }
        return left;
    }

    int sum()
    {
        int left = product();
        // The loop makes the tree so far the left operand of the next operator: "10-3-2" becomes
        // (10-3)-2, which is 5, where recursion on the right would give 9.
        while (!m_failed) {
            if (take("+"))
                left = add(Operation::Add, left, product());
            else if (take("-"))
                left = add(Operation::Subtract, left, product());
            else
                break;
        }
        return left;
    }

    int product()
    {
        int left = negation();
        while (!m_failed) {
            if (take("*"))
                left = add(Operation::Multiply, left, negation());
            else if (take("/"))
                left = add(Operation::Divide, left, negation());
            else if (take("%"))
                left = add(Operation::Remainder, left, negation());
            else
                break;
        }
        return left;
    }

    // "!=" is taken by equality() before a "!" gets here.
    int negation()
    {
        const Nesting nesting(*this);
        if (m_failed)
            return -1;
        // Calls itself so that "!!n" works. It binds tighter than any binary operator: "!n == 0"
        // is (!n) == 0.
        if (take("!"))
            return add(Operation::Not, negation());
        return operand();
    }

    int operand()
    {
        skipBlanks();
        if (take("n"))
            return add(Operation::Count);
        if (take("(")) {
            // Starts again at the loosest level. The inner node's index is returned as it is, so
            // the grouping lives on only in the shape of the tree.
            const int inner = conditional();
            return take(")") ? inner : fail();
        }
        if (m_position < m_text.size() && isDigit(m_text[m_position])) {
            // As gettext reads a number: digit by digit, wrapping round
            // rather than failing on one too large.
            unsigned long number = 0;
            // Base ten even after a leading zero: "010" is 10, not 8 as in C.
            while (m_position < m_text.size() && isDigit(m_text[m_position]))
                number = number * 10 + static_cast<unsigned long>(m_text[m_position++] - '0');
            const int node = add(Operation::Number);
            // After a failure node is -1, which must not be used as an index.
            if (!m_failed)
                m_nodes[static_cast<std::size_t>(node)].number = number;
            return node;
        }
        return fail();
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipBlanks()
    {
        while (m_position < m_text.size() && (m_text[m_position] == ' ' || m_text[m_position] == '\t'))
            ++m_position;
    }

    // On a mismatch only blanks are consumed, so the caller can try another token at the same
    // place. Near the end substr() gives a shorter piece, which simply does not match.
    bool take(std::string_view token)
    {
        if (m_failed)
            return false;
        skipBlanks();
        if (m_text.substr(m_position, token.size()) != token)
            return false;
        m_position += token.size();
        return true;
    }

    // Where gettext's lexer stops: the header line's ';', its end, or the end.
    bool atEnd()
    {
        skipBlanks();
        return m_position == m_text.size() || m_text[m_position] == ';' || m_text[m_position] == '\n';
    }

    // A leaf has depth 1, an operator one more than its deepest operand. This limit protects
    // evaluate(): "n+n+n..." is read by a loop without deeper parser recursion, yet its tree gains
    // a level with each term, so 64 terms pass and 65 fail.
    int add(Operation operation, int first = -1, int second = -1, int third = -1)
    {
        // Comes first because a failed operand is also -1 and would otherwise pass for an absent
        // one.
        if (m_failed)
            return -1;
        int depth = 0;
        for (const int operand : {first, second, third}) {
            if (operand >= 0)
                depth = std::max(depth, m_depths[static_cast<std::size_t>(operand)]);
        }
        if (depth + 1 > kMaxDepth)
            return fail();
        m_nodes.push_back({operation, 0, first, second, third});
        m_depths.push_back(depth + 1);
        return static_cast<int>(m_nodes.size() - 1);
    }

    int fail()
    {
        m_failed = true;
        return -1;
    }

    // Only borrowed while parsing; the finished expression keeps no view of it.
    std::string_view m_text;
    std::size_t m_position = 0;
    std::vector<Node> m_nodes;
    std::vector<int> m_depths; // of each node's tree, beside m_nodes
    int m_nesting = 0;
    // Never cleared, so a Parser serves for one parse.
    bool m_failed = false;
};

std::optional<PluralExpression> PluralExpression::parse(std::string_view text)
{
    return Parser(text).parse();
}

std::optional<unsigned long> PluralExpression::evaluate(unsigned long n) const
{
    // Needs an expression that parse() returned: in a default-constructed one m_root is -1 and
    // there is no node to read.
    return evaluate(m_root, n);
}

// For "n%10==1 && n%100!=11 ? 0 : 1", 21 gives 1 and 21, both tests hold and the result is 0; 11
// gives 1 and 11, the second test fails and the result is 1.
std::optional<unsigned long> PluralExpression::evaluate(int index, unsigned long n) const
{
    const Node &node = m_nodes[static_cast<std::size_t>(index)];
    switch (node.operation) {
    case Operation::Number:
        return node.number;
    case Operation::Count:
        return n;
    case Operation::Not: {
        const auto operand = evaluate(node.first, n);
        return operand ? std::optional<unsigned long>(*operand == 0) : std::nullopt;
    }
    case Operation::Choice: {
        const auto condition = evaluate(node.first, n);
        if (!condition)
            return std::nullopt;
        // Only the chosen branch is worked out, so "n ? 10/n : 0" has an answer for 0.
        return evaluate(*condition != 0 ? node.second : node.third, n);
    }
    default:
        break;
    }

    // The binary operators. && and || look at their right side only when
    // the left one leaves the answer open, as in C: "n != 0 && 10 / n" is
    // a rule that never divides by zero.
    const auto left = evaluate(node.first, n);
    if (!left)
        return std::nullopt;
    if (node.operation == Operation::And && *left == 0)
        return 0UL;
    if (node.operation == Operation::Or && *left != 0)
        return 1UL;
    const auto right = evaluate(node.second, n);
    if (!right)
        return std::nullopt;
    const unsigned long a = *left;
    const unsigned long b = *right;
    switch (node.operation) {
    case Operation::Multiply:
        return a * b;
    case Operation::Divide:
        return b == 0 ? std::nullopt : std::optional<unsigned long>(a / b);
    case Operation::Remainder:
        return b == 0 ? std::nullopt : std::optional<unsigned long>(a % b);
    case Operation::Add:
        return a + b;
    case Operation::Subtract:
        // Wraps below zero: "n-1" for 0 is the largest unsigned long, so a result can lie far
        // beyond the number of forms.
        return a - b;
    case Operation::Less:
        return static_cast<unsigned long>(a < b);
    case Operation::Greater:
        return static_cast<unsigned long>(a > b);
    case Operation::LessOrEqual:
        return static_cast<unsigned long>(a <= b);
    case Operation::GreaterOrEqual:
        return static_cast<unsigned long>(a >= b);
    case Operation::Equal:
        return static_cast<unsigned long>(a == b);
    case Operation::NotEqual:
        return static_cast<unsigned long>(a != b);
    case Operation::And:
    case Operation::Or:
        // Here the left side is known to be nonzero for && and zero for ||, so the right side
        // alone decides.
        return static_cast<unsigned long>(b != 0);
    default:
        return std::nullopt;
    }
}
