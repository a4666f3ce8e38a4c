// Moving the axis parameter block between the joystick and the grid.
#include "MainForm.h"

#include "DecimalSpinEdit.h"
#include "HidDevice.h"
#include "HistoryPage.h"
#include "ParamBlock.h"
#include "ParamValues.h"
#include "WindowHistory.h"
#include "ui_MainForm.h"

QString TMainForm::calibrationText(bool calibrated)
{
    if (calibrated) {
        //: Beside the calibration light when it is green.
        return tr("Calibrated");
    }
    //: Beside the calibration light when it is red, after the joystick's
    //: settings were read.
    return tr("Not Calibrated");
}

bool TMainForm::Read_Param_DZ()
{
    DeviceOperations joystick = operations();
    return Read_Param_DZ(joystick);
}

bool TMainForm::Read_Param_DZ(DeviceOperations &joystick)
{
    // Nothing is shown unless the whole block arrived: the device layer
    // refuses to decode anything less.
    const BlockReadResult read = joystick.readParamBlock();
    if (!read) {
        // What the grid shows now is not the joystick's.
        m_gridFromJoystick = false;
        reportResult(read, TransferKind::Read);
        return true;
    }

    ui->sImage2->setImageIndex(read.calibrated ? LightGreen : LightRed);
    ui->sLabel4->setText(calibrationText(read.calibrated));
    ui->sLabel4->adjustSize();

    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::uint8_t byte = read.table[tableIndex(row, slot)];
            ParamEdits[paramEditIndex(slot, row)]->setValue(shownValue(row, byte));
        }
    }
    // Still in the turn: the history learns what the joystick holds before
    // any other program can write.
    m_history->read(Joystick.Device->info(), read.calibrated, read.table);
    m_gridFromJoystick = true;
    clearChangeMarks();
    m_historyPage->setJoystickBlock(StickBlock{read.table});
    showProductName();
    return true;
}

bool TMainForm::writeAllowed()
{
    // Without a joystick nothing is sent anyway, and nothing is said.
    if (!Joystick.Device || m_gridFromJoystick)
        return true;
    showStatus(notReadYetText());
    return false;
}

void TMainForm::Write_Param_DZ()
{
    if (!writeAllowed())
        return;
    DeviceOperations joystick = operations();
    Write_Param_DZ(joystick);
}

void TMainForm::Write_Param_DZ(DeviceOperations &joystick)
{
    const ParamTable table = gridTable();
    WindowHistory::Change change = m_history->change(Joystick, "Write", StickBlock{table});
    const OperationResult sent = joystick.writeParamBlock(table, &change);
    reportKeptWrite(sent, TransferKind::Write, change.noHistory());
    // The joystick holds what the grid shows.
    if (sent)
        clearChangeMarks();
}
