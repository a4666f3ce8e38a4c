// What each trigger sends; the frames and the pauses between them are the
// device layer's, shared with qorvanectl.
#include "MainForm.h"

#include "HidDevice.h"
#include "WindowHistory.h"

#include <QTimer>

// A header and a ciphered zero payload.
void TMainForm::ShortCMD(std::uint16_t code, std::uint8_t group)
{
    reportResult(m_operations.shortCommand(code, group), TransferKind::Command);
}

bool TMainForm::preCMD()
{
    const OperationResult sent = m_operations.prepare();
    if (sent.status == OperationResult::Status::NotConnected)
        return false;
    reportResult(sent, TransferKind::Command);
    return true;
}

void TMainForm::Timer3Timer()
{
    // The prepare command readies the reply that the read then fetches: no
    // other program's frame may come between them.
    const SequenceLock held = m_operations.holdJoystick();
    if (!held) {
        Timer3->stop();
        showStatus(failureText(TransferKind::Read, held.result()), failureDetail(held.result()));
        return;
    }
    preCMD();
    Timer3->stop();
    Read_Param_DZ();
}

namespace {
// How long a joystick that may have taken the last bootloader command gets
// to leave the bus before the loss of that transfer counts.
constexpr int kBootDepartureGraceMs = 1000;
} // namespace

void TMainForm::btnStartClick()
{
    reportBootloaderSequence(m_operations.bootloader());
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
    Write_Param_DZ();
}

void TMainForm::sButton2Click()
{
    // The joystick's defaults are whatever it restores: known to no one
    // until the next read.
    const StickBlock written = StickBlock::defaults();
    FileProblem noHistory;
    const OperationResult sent = m_operations.shortCommand(
        CmdDefaults, kGroup, [&] { noHistory = m_history->keepBefore(Joystick.Device->info(), "Default", written); });
    reportKeptWrite(sent, TransferKind::Command, written, noHistory);
}
