#pragma once

// What a failed HID call says to the user: that there is no access and how
// to get it, that the joystick went away or is busy, or that the call
// failed, each in the words of the step it failed in.

#include "CommandFailure.h"
#include "HidResult.h"

#include <string>

// Whole sentences for one step, so that each reads right in every
// language; English, marked translatedLater(), looked up where they are said.
struct StepSentences {
    const char *wentAway; // that the joystick went away during the step
    const char *failed;   // that the step failed; %1: the joystick's node
};

// The failure of a HID call during `step`, for the joystick at `path`: no
// access (with the advice of accessAdvice()), the joystick went away, it
// is busy, or the call failed.
CommandFailure hidFailure(const HidResult &result, const std::string &path, const StepSentences &step);
