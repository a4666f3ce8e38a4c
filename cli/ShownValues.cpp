#include "ShownValues.h"

#include "ParamBlock.h"
#include "ParamNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double shownValue(int row, std::uint8_t byte)
{
    const ParamRange range = paramRange(row);
    const double value = std::clamp(static_cast<double>(byteToValue(row, byte)), range.minimum, range.maximum);
    if (range.wholeNumbers)
        return value;
    // byteToValue works in extended precision; its double may sit one step
    // off the decimal, which a JSON writer would then spell out in full.
    return std::round(value * 10.0) / 10.0;
}

std::string formatValue(int row, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", row == kRowResolution ? 0 : 1, value);
    return text;
}
