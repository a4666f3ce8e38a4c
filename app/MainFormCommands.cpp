// Short commands: a header and a ciphered zero payload.
#include "MainForm.h"

void TMainForm::ShortCMD(std::uint16_t code, std::uint8_t group)
{
    reportExchange(m_operations.shortCommand(code, group), Transfer::Command);
}
