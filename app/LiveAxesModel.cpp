#include "LiveAxesModel.h"

#include <algorithm>
#include <utility>

namespace {
constexpr std::uint16_t kHatSwitch = 0x39;
constexpr std::uint16_t kSlider = 0x36;
constexpr std::uint16_t kDial = 0x37;
// The Simulation page's controls that rest at one end.
constexpr std::uint16_t kThrottle = 0xBB;
constexpr std::uint16_t kAccelerator = 0xC4;
constexpr std::uint16_t kBrake = 0xC5;
constexpr std::uint16_t kClutch = 0xC6;
constexpr std::uint16_t kToeBrake = 0xBF;
constexpr std::uint16_t kFrontBrake = 0xCF;
constexpr std::uint16_t kRearBrake = 0xD0;
} // namespace

bool isHat(const InputAxis &axis)
{
    return axis.usagePage == kGenericDesktopPage && axis.usage == kHatSwitch;
}

AxisFill axisFill(const InputAxis &axis)
{
    if (axis.usagePage == kGenericDesktopPage && (axis.usage == kSlider || axis.usage == kDial))
        return AxisFill::FromLow;
    if (axis.usagePage == kSimulationPage) {
        switch (axis.usage) {
        case kThrottle:
        case kAccelerator:
        case kBrake:
        case kClutch:
        case kToeBrake:
        case kFrontBrake:
        case kRearBrake:
            return AxisFill::FromLow;
        default:
            break;
        }
    }
    return AxisFill::FromCentre;
}

FillSpan fillSpan(const InputAxis &axis, std::int64_t value)
{
    if (axis.logicalMaximum <= axis.logicalMinimum)
        return {};
    const double range = static_cast<double>(axis.logicalMaximum) - static_cast<double>(axis.logicalMinimum);
    const double position =
        std::clamp((static_cast<double>(value) - static_cast<double>(axis.logicalMinimum)) / range, 0.0, 1.0);
    if (axisFill(axis) == AxisFill::FromLow)
        return {0.0, position};
    return {std::min(0.5, position), std::max(0.5, position)};
}

HatDirection hatDirection(const InputAxis &axis, std::int64_t value)
{
    if (value < axis.logicalMinimum || value > axis.logicalMaximum)
        return HatDirection::Centred;
    const std::int64_t positions = axis.logicalMaximum - axis.logicalMinimum + 1;
    const std::int64_t step = value - axis.logicalMinimum;
    // The nearest of eight directions, each an eighth of a turn.
    const std::int64_t eighth = (step * 8 + positions / 2) / positions % 8;
    return static_cast<HatDirection>(static_cast<int>(HatDirection::Up) + eighth);
}

LiveNode::LiveNode(std::string path, InputLayout layout)
    : InputState(std::move(path), std::move(layout))
{
    for (std::size_t axis = 0; axis < this->layout().axes.size(); ++axis)
        (isHat(this->layout().axes[axis]) ? m_hats : m_bars).push_back(axis);
}
