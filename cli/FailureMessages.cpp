/*
 * Turns a failed HID call or device operation into a CommandFailure that is returned, not thrown.
 * exchangeFailure words a missing joystick and a short report itself and hands the rest to
 * hidFailure, which picks the text by status and adds accessAdvice only when permission was
 * denied.
 */
#include "FailureMessages.h"

std::string accessAdvice()
{
#ifdef _WIN32
    return "Another program may hold the joystick open; close it and try again.";
#else
    return "Install the udev rule 70-qorvane.rules, which gives the user at the seat access to the joystick:\n"
           "  qorvanectl udev-rule | sudo tee /etc/udev/rules.d/70-qorvane.rules\n"
           "  sudo udevadm control --reload\n"
           "  sudo udevadm trigger --subsystem-match=hidraw\n"
           "or unplug the joystick and plug it in again after installing the rule.";
#endif
}

CommandFailure hidFailure(const HidResult &result, const std::string &path, const std::string &doing)
{
    // A detail of "EIO" becomes " (EIO)", leading space included, so it can follow any message; an
    // empty detail adds nothing.
    const std::string detail = result.detail.empty() ? std::string() : " (" + result.detail + ")";
    switch (result.status) {
    case HidStatus::PermissionDenied:
        return failed("no access to the joystick at " + path + detail + ".\n" + accessAdvice());
    case HidStatus::DeviceGone:
        return failed("the joystick went away while " + doing + detail);
    // Ok ends in the general "failed" text as well, so call this only with a result that did fail.
    case HidStatus::TransferFailed:
    case HidStatus::Ok:
        break;
    }
    return failed("the joystick at " + path + ": " + doing + " failed" + detail);
}

CommandFailure exchangeFailure(const Exchange &exchange, const std::string &path, const std::string &doing)
{
    switch (exchange.status) {
    case Exchange::Status::NotConnected:
        return failed("no joystick is connected");
    case Exchange::Status::ReportTooShort:
        return failed("the joystick at " + path + " has a feature report of " + std::to_string(exchange.reportLength)
                      + " bytes, too short for the parameter block; nothing was sent");
    case Exchange::Status::Failed:
    case Exchange::Status::Done:
        break;
    }
    return hidFailure(exchange.failure, path, doing);
}
