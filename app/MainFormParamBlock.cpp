// Moving the axis parameter block between the joystick and the grid.
#include "MainForm.h"

#include "DecimalSpinEdit.h"
#include "ParamBlock.h"
#include "ui_MainForm.h"

bool TMainForm::Read_Param_DZ()
{
    // Nothing is shown unless the whole block arrived: the device layer
    // refuses to decode anything less.
    const BlockReadResult read = m_operations.readParamBlock();
    if (!read) {
        reportResult(read, TransferKind::Read);
        return true;
    }

    if (read.calibrated) {
        ui->sImage2->setImageIndex(LightGreen);
        ui->sLabel4->setText(QStringLiteral("Calibrated"));
    } else {
        ui->sImage2->setImageIndex(LightRed);
        ui->sLabel4->setText(QStringLiteral("Not Calibrated"));
    }
    ui->sLabel4->adjustSize();

    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::uint8_t byte = read.table[tableIndex(row, slot)];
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
            table[tableIndex(row, slot)] = valueToByte(row, ParamEdits[paramEditIndex(slot, row)]->value());
    }
    reportResult(m_operations.writeParamBlock(table), TransferKind::Write);
}
