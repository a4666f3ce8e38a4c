#include "StatusMessages.h"

#include "HidBackend.h"

#include <QCoreApplication>

QString noAccessText()
{
    return QCoreApplication::translate("Status", "No access to the joystick: install the udev rule");
}

QString noAccessDetail(const QString &cause)
{
    return cause + u'\n' + QString::fromStdString(accessAdvice());
}

QString waitingForJoystickText()
{
    return QCoreApplication::translate("Status", "Waiting for another program to finish with the joystick…");
}

QString notReadYetText()
{
    return QCoreApplication::translate("Status", "Nothing written: the joystick's settings have not been read yet");
}

QString failureText(TransferKind transfer, const HidResult &result)
{
    switch (result.status) {
    case HidStatus::Ok:
        return {};
    case HidStatus::PermissionDenied:
        return noAccessText();
    case HidStatus::DeviceGone:
        return QCoreApplication::translate("Status", "The joystick went away during the transfer");
    case HidStatus::Busy:
        return QCoreApplication::translate("Status", "The joystick is busy with another program");
    case HidStatus::TransferFailed:
        break;
    }
    switch (transfer) {
    case TransferKind::Read:
        return QCoreApplication::translate("Status", "Could not read the joystick's settings");
    case TransferKind::Write:
        return QCoreApplication::translate("Status", "Could not write the settings to the joystick");
    case TransferKind::Command:
        break;
    }
    return QCoreApplication::translate("Status", "The joystick did not take the command");
}

QString failureDetail(const HidResult &result)
{
    if (result.status == HidStatus::PermissionDenied)
        return noAccessDetail(QString::fromStdString(result.detail));
    return QString::fromStdString(result.detail);
}

QString noHistoryText(const FileProblem &problem, const std::function<bool(const QString &)> &fits)
{
    // The system's word where there is one ("No space left on device"); the
    // tooltip names the folder, and says why when the line cannot.
    const std::string cause = problem.error ? problem.error.message() : problem.message;
    //: %1 says why: the system's message, or a sentence of the window's own.
    const QString text =
        QCoreApplication::translate("Status", "No history was kept: %1").arg(QString::fromStdString(cause));
    return fits(text) ? text : QCoreApplication::translate("Status", "No history was kept (see why in the tooltip)");
}

QString reportTooShortText(int featureLength)
{
    //: The joystick's feature reports cannot carry its settings; %n is
    //: their length.
    return QCoreApplication::translate("Status", "Joystick reports are too short (%n bytes)", nullptr, featureLength);
}
