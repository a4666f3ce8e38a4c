// What each trigger sends; the frames and the pauses between them are the
// device layer's, shared with qorvanectl.
#include "MainForm.h"

#include <QTimer>

bool TMainForm::preCMD()
{
    Exchange sent;
    if (!m_operations.prepare(&sent))
        return false;
    reportExchange(sent, Transfer::Command);
    return true;
}

void TMainForm::Timer3Timer()
{
    preCMD();
    Timer3->stop();
    Read_Param_DZ();
}

namespace {
// How long a joystick that has taken the last bootloader command gets to
// leave the bus before a failure of that transfer counts.
constexpr int kBootDepartureGraceMs = 1000;
} // namespace

void TMainForm::btnStartClick()
{
    reportBootloaderSequence(m_operations.bootloader());
}

void TMainForm::reportBootloaderSequence(const Exchange &sequence)
{
    if (sequence.status != Exchange::Status::Failed || sequence.command != CmdBoot2) {
        reportExchange(sequence, Transfer::Command);
        return;
    }
    // A joystick restarts into its bootloader as soon as it has the last
    // command, and may do so before the system has seen that transfer
    // through. Leaving the bus is then its answer; the failure is news only
    // if the same joystick is still connected once the system has told us.
    const unsigned connection = m_connectionSerial;
    QTimer::singleShot(kBootDepartureGraceMs, this, [this, sequence, connection] {
        if (Joystick.Device && m_connectionSerial == connection)
            reportExchange(sequence, Transfer::Command);
    });
}

void TMainForm::sButton1Click()
{
    Write_Param_DZ();
}

void TMainForm::sButton2Click()
{
    ShortCMD(CmdDefaults, kGroup);
}
