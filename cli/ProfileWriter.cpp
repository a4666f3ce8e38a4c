#include "ProfileWriter.h"

#include "HidBackend.h"
#include "ParamNames.h"
#include "ShownValues.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {
// Keys in the order they are written, so that the file reads like the window.
using OrderedJson = nlohmann::ordered_json;
} // namespace

std::string hexId(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id));
    return text;
}

std::string profileDocument(const HidDeviceInfo &joystick, bool calibrated, const ParamTable &table)
{
    OrderedJson document;
    document["format"] = "qorvane-profile";
    document["version"] = 1;
    document["joystick"] = {
        {"name", joystick.productName},
        {"vendor", hexId(joystick.vendorId)},
        {"product", hexId(joystick.productId)},
    };
    document["calibrated"] = calibrated;
    OrderedJson axes = OrderedJson::object();
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        OrderedJson parameters = OrderedJson::object();
        for (int row = 0; row < kParamRows; ++row) {
            const double value = shownValue(row, table[tableIndex(row, slot)]);
            const std::string name(kParamNames[static_cast<std::size_t>(row)]);
            if (row == kRowResolution)
                parameters[name] = static_cast<int>(value);
            else
                parameters[name] = value;
        }
        axes[std::string(kAxisNames[static_cast<std::size_t>(slot)])] = std::move(parameters);
    }
    document["axes"] = std::move(axes);
    // A product name that is not valid UTF-8 is written with U+FFFD rather
    // than failing the whole backup.
    return document.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}
