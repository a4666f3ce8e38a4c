#pragma once

#include "ParamBlock.h"

#include <array>
#include <optional>

// Values asked for by a profile or on the command line, by tableIndex(row,
// slot). A value left out keeps what the joystick holds. Every value present
// has passed valueProblem().
struct ProfileValues {
    std::array<std::optional<double>, kTableSize> values{};

    bool operator==(const ProfileValues &) const = default;
};
