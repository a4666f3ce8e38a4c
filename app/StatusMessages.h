#pragma once

#include "HidResult.h"
#include "SmallFiles.h"

#include <QString>

#include <functional>

// What the status line says when talking to the joystick fails. The line
// is short, so the text names the problem and the fix; the tooltip carries
// the technical cause.
enum class TransferKind { Read, Write, Command };

QString failureText(TransferKind transfer, const HidResult &result);
QString failureDetail(const HidResult &result);

// The window's Write or Default went out, but what the joystick held
// before it was not kept in the history: "No history was kept: " and why,
// or without the why where the two would not fit in `fits`.
QString noHistoryText(const FileProblem &problem, const std::function<bool(const QString &)> &fits);

// The joystick's feature report cannot carry the whole parameter block.
QString reportTooShortText(int featureLength);
// Another program holds the joystick; the window waits for it.
QString waitingForJoystickText();
// Write was pressed before the joystick's settings were read: the grid does
// not show them, and sending it would overwrite the joystick's tuning.
QString notReadYetText();
// A matching joystick is present but the user may not open it.
QString noAccessText();
QString noAccessDetail(const QString &cause);
