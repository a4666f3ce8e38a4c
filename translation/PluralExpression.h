#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The rule of a gettext catalogue that picks the translated form for a
// count: the C-like expression after "plural=" in its Plural-Forms header,
// such as Russian's
//     n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2
// It knows what gettext's grammar knows: n, decimal numbers, parentheses,
// ! * / % + - < > <= >= == != && || and ?: with C's precedence.
class PluralExpression {
public:
    // The expression at the start of text, which ends at ';', at a line's
    // end or with the text; nullopt when it is not one gettext would read,
    // or nests deeper than any language's rule would.
    static std::optional<PluralExpression> parse(std::string_view text);

    // The form for n, reckoned in unsigned long as gettext reckons it;
    // nullopt where the rule divides by zero (where gettext would raise
    // SIGFPE).
    std::optional<unsigned long> evaluate(unsigned long n) const;

private:
    enum class Operation {
        Number,
        Count, // n
        Not,
        Multiply,
        Divide,
        Remainder,
        Add,
        Subtract,
        Less,
        Greater,
        LessOrEqual,
        GreaterOrEqual,
        Equal,
        NotEqual,
        And,
        Or,
        Choice, // first ? second : third
    };
    struct Node {
        Operation operation = Operation::Number;
        unsigned long number = 0;
        // Indexes into m_nodes of the operands, as many as the operation takes.
        int first = -1;
        int second = -1;
        int third = -1;
    };
    class Parser;

    std::optional<unsigned long> evaluate(int node, unsigned long n) const;

    std::vector<Node> m_nodes;
    int m_root = -1;
};
