// Short commands: a header and a ciphered zero payload.
#include "MainForm.h"

#include "HidDevice.h"
#include "ShortCommand.h"

void TMainForm::ShortCMD(std::uint16_t code, std::uint8_t group)
{
    buildShortCommand(CmdBuf, code, group);
    if (!Joystick.Device)
        return;
    reportTransfer(Joystick.Device->SetFeature(CmdBuf.data(), Joystick.FeatureLen), Transfer::Command);
}
