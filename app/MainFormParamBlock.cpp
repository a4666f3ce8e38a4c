// Moving the axis parameter block between the joystick and the grid.
#include "MainForm.h"

#include "DecimalSpinEdit.h"
#include "HidDevice.h"
#include "ParamBlock.h"
#include "ui_MainForm.h"

namespace {
constexpr int kReplyDelayMs = 10; // the joystick needs it to prepare its reply
} // namespace

bool TMainForm::Read_Param_DZ()
{
    buildReadRequest(CmdBuf);
    if (!Joystick.Device)
        return true;

    // Decoding a block that did not arrive whole would put values into the
    // grid that the joystick does not hold, and the next Write would store
    // them. So nothing is shown unless both transfers succeeded.
    if (Joystick.FeatureLen < kBlockLength) {
        showStatus(reportTooShortText(Joystick.FeatureLen));
        return true;
    }
    if (const HidResult sent = Joystick.Device->SetFeature(CmdBuf.data(), Joystick.FeatureLen); !sent) {
        reportTransfer(sent, Transfer::Read);
        return true;
    }
    m_pause(kReplyDelayMs);
    if (const HidResult fetched = Joystick.Device->GetFeature(CmdBuf.data(), Joystick.FeatureLen); !fetched) {
        reportTransfer(fetched, Transfer::Read);
        return true;
    }

    if (replyIsCalibrated(CmdBuf)) {
        ui->sImage2->setImageIndex(LightGreen);
        ui->sLabel4->setText(QStringLiteral("Calibrated"));
    } else {
        ui->sImage2->setImageIndex(LightRed);
        ui->sLabel4->setText(QStringLiteral("Not Calibrated"));
    }
    ui->sLabel4->adjustSize();

    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::uint8_t byte = CmdBuf[tableOffset(row, slot)];
            ParamEdits[paramEditIndex(slot, row)]->setValue(static_cast<double>(byteToValue(row, byte)));
        }
    }
    showProductName();
    return true;
}

void TMainForm::Write_Param_DZ()
{
    ParamTable table{};
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot)
            table[row * kAxisSlots + slot] = valueToByte(row, ParamEdits[paramEditIndex(slot, row)]->value());
    }
    buildWriteFrame(CmdBuf, table);
    if (!Joystick.Device)
        return;

    // Half a block would leave the joystick with a table of which only the
    // first bytes are ours; send all of it or nothing.
    if (Joystick.FeatureLen < kBlockLength) {
        showStatus(reportTooShortText(Joystick.FeatureLen));
        return;
    }
    reportTransfer(Joystick.Device->SetFeature(CmdBuf.data(), Joystick.FeatureLen), Transfer::Write);
}
