#include "HidResult.h"

#include "Translation.h"

#include <cstdio>

std::string failureDetail(const std::string &what, const std::string &why)
{
    // TRANSLATORS: What failed, then why: %1 names the step and the device
    // ("open /dev/hidraw3"), %2 is the reason, often the system's own text.
    return withArguments(translated("%1: %2"), {what, why});
}

std::string openStep(const std::string &path)
{
    // TRANSLATORS: A step that failed, for "%1: %2"; %1 is the device's path.
    return withArguments(translated("open %1"), {path});
}

std::string readStep(const std::string &path)
{
    // TRANSLATORS: A step that failed, for "%1: %2"; %1 is the device's path.
    return withArguments(translated("read %1"), {path});
}

std::string lockStep(const std::string &path)
{
    // TRANSLATORS: A step that failed, for "%1: %2"; %1 is the device's path.
    return withArguments(translated("lock %1"), {path});
}

std::string unpluggedReason()
{
    // TRANSLATORS: Why a step failed, for "%1: %2".
    return translated("the device has been unplugged");
}

std::string featureTransferName(FeatureDirection direction, std::uint8_t reportId, const std::string &path)
{
    char id[3];
    std::snprintf(id, sizeof id, "%02x", reportId);
    if (direction == FeatureDirection::Set) {
        // TRANSLATORS: The HID request that writes the joystick's settings.
        // %1 is the report's number in hexadecimal, %2 the device's path.
        return withArguments(translated("set feature report 0x%1 on %2"), {id, path});
    }
    // TRANSLATORS: The HID request that reads the joystick's settings. %1 is
    // the report's number in hexadecimal, %2 the device's path.
    return withArguments(translated("get feature report 0x%1 on %2"), {id, path});
}

std::string featureTransferName(FeatureDirection direction, const std::string &path)
{
    if (direction == FeatureDirection::Set) {
        // TRANSLATORS: The HID request that writes the joystick's settings;
        // %1 is the device's path.
        return withArguments(translated("set feature report on %1"), {path});
    }
    // TRANSLATORS: The HID request that reads the joystick's settings; %1 is
    // the device's path.
    return withArguments(translated("get feature report on %1"), {path});
}
