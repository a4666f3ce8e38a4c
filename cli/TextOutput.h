#pragma once

// What qorvanectl prints on a terminal: lined-up tables, the joystick's
// settings and the values a write changes. Data goes to the stream a
// command is given; none of this decides what to print.

#include "ParamValues.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct HidDeviceInfo;

// "Name (11c0:5606) at /dev/hidraw3"
std::string describeJoystick(const HidDeviceInfo &joystick);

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

// What `show` and `defaults` print: the joystick, its calibration flag and
// the eight slots by the three parameters, as the window would show them.
void printJoystickSettings(std::ostream &out, const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table);

// One line per change: "x.dz-low  2.3 -> 2.5".
void printChanges(std::ostream &out, const std::vector<ValueChange> &changes);
