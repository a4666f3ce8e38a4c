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

void TMainForm::btnStartClick()
{
    reportExchange(m_operations.bootloader(), Transfer::Command);
}

void TMainForm::sButton1Click()
{
    Write_Param_DZ();
}

void TMainForm::sButton2Click()
{
    ShortCMD(CmdDefaults, kGroup);
}
