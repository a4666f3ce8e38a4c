#include "HidFailure.h"

#include "HidBackend.h"
#include "Translation.h"

namespace {

// `message`, and in brackets the system's own words for the cause, where
// it gave any.
std::string withCause(const std::string &message, const std::string &cause)
{
    if (cause.empty())
        return message;
    // TRANSLATORS: %1 is a message, %2 the system's own words for its cause.
    return withArguments(translated("%1 (%2)"), {message, cause});
}

} // namespace

CommandFailure hidFailure(const HidResult &result, const std::string &path, const StepSentences &step)
{
    const std::string &cause = result.detail;
    switch (result.status) {
    case HidStatus::PermissionDenied: {
        if (cause.empty()) {
            // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3); %2, on the lines below, is the
            // advice on how to get access: a few sentences of its own.
            const std::string noAccess = translated("no access to the joystick at %1.\n%2");
            return failed(withArguments(noAccess, {path, accessAdvice()}));
        }
        // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3), %2 the system's own words for the cause;
        // %3, on the lines below, is the advice on how to get access: a few sentences of its own.
        const std::string noAccess = translated("no access to the joystick at %1 (%2).\n%3");
        return failed(withArguments(noAccess, {path, cause, accessAdvice()}));
    }
    case HidStatus::DeviceGone:
        return failed(withCause(translated(step.wentAway), cause));
    case HidStatus::Busy:
        return failed(withCause(translated("the joystick is busy with another program; nothing was sent"), cause));
    case HidStatus::TransferFailed:
    case HidStatus::Ok:
        break;
    }
    return failed(withCause(withArguments(translated(step.failed), {path}), cause));
}
