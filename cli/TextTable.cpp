#include "TextTable.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr std::size_t kGap = 2;

// Characters rather than bytes, so that a product name in UTF-8 does not
// push its row out of line.
std::size_t displayWidth(const std::string &text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

TextTable::TextTable(std::vector<Column> columns)
    : m_columns(std::move(columns))
{
}

void TextTable::addRow(std::vector<std::string> cells)
{
    cells.resize(m_columns.size());
    m_rows.push_back(std::move(cells));
}

void TextTable::print(std::ostream &out) const
{
    std::vector<std::size_t> widths;
    for (const Column &column : m_columns)
        widths.push_back(displayWidth(column.heading));
    for (const auto &row : m_rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row[i]));
    }

    const auto printLine = [&](const std::vector<std::string> &cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string padding(widths[i] - displayWidth(cells[i]), ' ');
            if (i > 0)
                line += std::string(kGap, ' ');
            line += m_columns[i].alignRight ? padding + cells[i] : cells[i] + padding;
        }
        // No blanks at the end of a line: they trip up diff and grep.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };

    std::vector<std::string> headings;
    for (const Column &column : m_columns)
        headings.push_back(column.heading);
    printLine(headings);
    for (const auto &row : m_rows)
        printLine(row);
}
