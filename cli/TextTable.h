#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Columns of text lined up for a terminal, with a heading line.
class TextTable {
public:
    struct Column {
        std::string heading;
        bool alignRight = false;
    };

    explicit TextTable(std::vector<Column> columns);
    // Missing cells are left blank, surplus ones dropped.
    void addRow(std::vector<std::string> cells);
    void print(std::ostream &out) const;

private:
    std::vector<Column> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};
