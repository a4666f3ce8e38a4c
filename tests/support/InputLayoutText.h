#pragma once

// Descriptions made from descriptors given in hex, and layouts and
// readings as short text, so that a test compares them whole and a failure
// shows every field at once.

#include "InputReports.h"
#include "ReportDescriptor.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Exactly sized heap copies, so that AddressSanitizer sees any read past the end.
inline std::vector<std::uint8_t> bytes(const QByteArray &hex)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    return {raw.begin(), raw.end()};
}

inline ReportDescription describe(const QByteArray &descriptorHex)
{
    const std::vector<std::uint8_t> descriptor = bytes(descriptorHex);
    return parseReportDescriptor(descriptor.data(), descriptor.size());
}

inline InputLayout parse(const QByteArray &descriptorHex)
{
    return describe(descriptorHex).input;
}

inline std::string placeText(const InputFieldPlace &place)
{
    return "r" + std::to_string(place.reportId) + "@" + std::to_string(place.bitOffset) + "/"
           + std::to_string(place.bitSize);
}

// "X 0..255 r0@0/8, b1 r0@16/1": each axis with its range and place, then each button.
inline QString layoutText(const InputLayout &layout)
{
    std::string text;
    auto add = [&text](const std::string &part) { text += (text.empty() ? "" : ", ") + part; };
    for (const InputAxis &axis : layout.axes) {
        add(axis.name + " " + std::to_string(axis.logicalMinimum) + ".." + std::to_string(axis.logicalMaximum) + " "
            + placeText(axis.place));
    }
    for (const InputButton &button : layout.buttons)
        add("b" + std::to_string(button.number) + " " + placeText(button.place));
    return QString::fromStdString(text);
}

// "X=128 Y=-1 down 1 3 of 8": the axes the report carries, then its buttons.
inline QString readingText(const InputLayout &layout, const InputReading &reading)
{
    std::string text;
    for (const InputReading::AxisValue &value : reading.axes)
        text += (text.empty() ? "" : " ") + layout.axes[value.axis].name + "=" + std::to_string(value.value);
    if (!reading.buttons.empty()) {
        text += text.empty() ? "down" : " down";
        for (const InputReading::ButtonState &state : reading.buttons) {
            if (state.down)
                text += " " + std::to_string(layout.buttons[state.button].number);
        }
        text += " of " + std::to_string(reading.buttons.size());
    }
    return QString::fromStdString(text);
}
