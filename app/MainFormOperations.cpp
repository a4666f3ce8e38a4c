// What each trigger sends; the frames and the pauses between them are the
// device layer's, shared with qorvanectl.
#include "MainForm.h"

#include "HidDevice.h"
#include "WindowHistory.h"

#include <QTimer>

DeviceOperations TMainForm::operations()
{
    // The window never waits for its turn here: it waits from its event
    // loop and runs its tasks in the turns it gets (MainFormTurns.cpp).
    return DeviceOperations(CmdBuf, connectionOf(Joystick), m_pause, std::nullopt);
}

// A header and a ciphered zero payload.
void TMainForm::ShortCMD(std::uint16_t code, std::uint8_t group)
{
    reportResult(operations().shortCommand(code, group), TransferKind::Command);
}

bool TMainForm::preCMD()
{
    DeviceOperations joystick = operations();
    return preCMD(joystick);
}

bool TMainForm::preCMD(DeviceOperations &joystick)
{
    const OperationResult sent = joystick.prepare();
    if (sent.status == OperationResult::Status::NotConnected)
        return false;
    reportResult(sent, TransferKind::Command);
    return true;
}

void TMainForm::Timer3Timer()
{
    Timer3->stop();
    requestTurn(JoystickTask::ReadOnConnection);
}

namespace {
// How long a joystick that may have taken the last bootloader command gets
// to leave the bus before the loss of that transfer counts.
constexpr int kBootDepartureGraceMs = 1000;
} // namespace

void TMainForm::btnStartClick()
{
    requestTurn(JoystickTask::Bootloader);
}

void TMainForm::reportBootloaderSequence(const OperationResult &sequence)
{
    if (!bootloaderLossAwaitsDeparture(sequence)) {
        reportResult(sequence, TransferKind::Command);
        return;
    }
    // The joystick may have left for its bootloader with the last command:
    // the system tells us so through the event loop, so the outcome waits.
    const unsigned connection = m_connectionSerial;
    QTimer::singleShot(kBootDepartureGraceMs, this, [this, sequence, connection] {
        const bool stillConnected = Joystick.Device && m_connectionSerial == connection;
        if (const OperationResult outcome = settleBootloaderSequence(sequence, stillConnected); !outcome)
            reportResult(outcome, TransferKind::Command);
    });
}

void TMainForm::sButton1Click()
{
    // Refused at once: waiting for the joystick would not make it right.
    if (writeAllowed())
        requestTurn(JoystickTask::Write);
}

void TMainForm::sButton2Click()
{
    requestTurn(JoystickTask::Defaults);
}

void TMainForm::restoreDefaults()
{
    DeviceOperations joystick = operations();
    restoreDefaults(joystick);
}

void TMainForm::restoreDefaults(DeviceOperations &joystick)
{
    // The joystick's defaults are whatever it restores: known to no one
    // until the next read.
    WindowHistory::Change change = m_history->change(Joystick, "Default", StickBlock::defaults());
    reportKeptWrite(joystick.shortCommand(CmdDefaults, kGroup, &change), TransferKind::Command, change.noHistory());
}
