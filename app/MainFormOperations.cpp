// What each trigger sends, and the pauses the joystick needs between frames.
#include "MainForm.h"

#include <QTimer>

namespace {
constexpr int kPrepareDelayMs = 5;
constexpr int kBootCommandGapMs = 10;
constexpr int kBootSettleMs = 2000;
} // namespace

bool TMainForm::preCMD()
{
    m_pause(kPrepareDelayMs);
    if (!Joystick.Device)
        return false;
    ShortCMD(CmdPrepare, kGroup);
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
    if (!preCMD())
        return;
    m_pause(kBootCommandGapMs);
    ShortCMD(CmdBoot1, kGroup);
    m_pause(kBootCommandGapMs);
    ShortCMD(CmdBoot2, kGroup);
    m_pause(kBootSettleMs);
}

void TMainForm::sButton1Click()
{
    Write_Param_DZ();
}

void TMainForm::sButton2Click()
{
    ShortCMD(CmdDefaults, kGroup);
}
