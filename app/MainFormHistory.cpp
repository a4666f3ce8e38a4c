// The joystick's history in the window: the History page, undo, and an
// entry's values put into the grid. What undo puts back and refuses is the
// profile library's, shared with qorvanectl; only the window's part is
// here.
#include "MainForm.h"

#include "DecimalSpinEdit.h"
#include "Drawer.h"
#include "HidDevice.h"
#include "HistoryPage.h"
#include "ParamValues.h"
#include "Undo.h"
#include "WindowHistory.h"

#include <QAction>

namespace {

// Set on an editor whose value differs from what the joystick holds.
constexpr char kChangedProperty[] = "differsFromJoystick";

// The selection's colours, which keep their contrast in every theme.
QPalette markedPalette(QPalette palette)
{
    palette.setColor(QPalette::Base, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::Text, palette.color(QPalette::HighlightedText));
    return palette;
}

} // namespace

void TMainForm::buildHistoryPage()
{
    m_historyPage = new HistoryPage;
    //: The title of the drawer's page of the joystick's history.
    m_drawer->addPage(m_historyPage, tr("History"));
    connect(m_historyPage, &HistoryPage::undoRequested, this, &TMainForm::undoClick);
    connect(m_historyPage, &HistoryPage::valuesForGridRequested, this, &TMainForm::putValuesInGrid);
    connect(m_historyPage, &HistoryPage::loadProfileRequested, this, &TMainForm::loadProfileClick);
    connect(m_historyPage, &HistoryPage::saveProfileRequested, this, &TMainForm::saveProfileClick);

    // The desktop's own keys, wherever the focus is in the window; an
    // editor being typed in keeps Ctrl+Z for its own text.
    const auto addShortcut = [this](QKeySequence::StandardKey key, void (TMainForm::*slot)()) {
        auto *action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addShortcut(QKeySequence::Undo, &TMainForm::undoClick);
    addShortcut(QKeySequence::Open, &TMainForm::loadProfileClick);
    addShortcut(QKeySequence::Save, &TMainForm::saveProfileClick);
    showHistoryOfJoystick();
}

void TMainForm::showHistoryOfJoystick()
{
    if (!Joystick.Device) {
        //: The History page when no joystick is connected.
        m_historyPage->showHistoryOf(std::nullopt, tr("No joystick is connected."));
        return;
    }
    FileProblem problem;
    std::optional<HistoryStore> store = m_history->storeOf(Joystick.Device->info(), &problem);
    m_historyPage->showHistoryOf(std::move(store), QString::fromStdString(problem.message));
}

void TMainForm::undoClick()
{
    if (!Joystick.Device) {
        m_historyPage->say(tr("No joystick is connected."));
        return;
    }
    requestTurn(JoystickTask::Undo);
}

void TMainForm::undoLastChange(DeviceOperations &joystick)
{
    // Held from the read that tells what the joystick holds until the read
    // that shows what the undo left, so that no other Qorvane program
    // writes in between, as for `qorvanectl undo`.
    preCMD(joystick);
    const BlockReadResult current = joystick.readParamBlock();
    if (!current) {
        reportResult(current, TransferKind::Read);
        //: The History page, when undo could not read the joystick first.
        m_historyPage->say(tr("The joystick could not be read; nothing was undone."));
        return;
    }
    const HidDeviceInfo &stick = Joystick.Device->info();
    // The read settles a write that the joystick left during.
    m_history->read(stick, current.calibrated, current.table);
    FileProblem problem;
    const std::optional<HistoryStore> store = m_history->storeOf(stick, &problem);
    std::vector<StoredEntry> entries;
    if (store)
        entries = store->entries(&problem);
    if (problem) {
        m_historyPage->say(QString::fromStdString(problem.message));
        //: The status line when undo sent nothing; the History page says why.
        showStatus(tr("Nothing was undone"), QString::fromStdString(problem.message));
        return;
    }
    const UndoChoice choice = chooseUndo(entries, current.table, Joystick.ProductName);
    if (!choice.entry) {
        m_historyPage->say(QString::fromStdString(choice.refusal));
        showStatus(tr("Nothing was undone"), QString::fromStdString(choice.refusal));
        return;
    }
    const HistoryEntry &entry = *choice.entry;
    m_historyPage->say(QString::fromStdString(undoAnnouncement(entry)));
    OperationResult sent;
    FileProblem noHistory;
    TransferKind transfer = TransferKind::Write;
    if (entry.before.isDefaults()) {
        transfer = TransferKind::Command;
        WindowHistory::Change change = m_history->change(Joystick, "Undo", StickBlock::defaults());
        sent = joystick.shortCommand(CmdDefaults, kGroup, &change);
        noHistory = change.noHistory();
    } else {
        WindowHistory::Change change = m_history->change(Joystick, "Undo", entry.before);
        sent = joystick.writeParamBlock(*entry.before.bytes, &change);
        noHistory = change.noHistory();
    }
    reportKeptWrite(sent, transfer, noHistory);
    if (!sent)
        return;
    // The grid shows what the joystick holds now.
    preCMD(joystick);
    Read_Param_DZ(joystick);
    if (noHistory)
        reportKeptWrite(sent, transfer, noHistory);
}

ParamTable TMainForm::gridTable() const
{
    ParamTable table{};
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot)
            table[tableIndex(row, slot)] = writtenByte(row, ParamEdits[paramEditIndex(slot, row)]->value());
    }
    return table;
}

void TMainForm::fillGridMarkingChanges(const ParamTable &table)
{
    const std::optional<HeldBlock::Held> &held = m_history->held();
    const std::optional<ParamTable> joystick =
        held && !held->block.isDefaults() ? held->block.bytes : std::optional<ParamTable>();
    for (int row = 0; row < kParamRows; ++row) {
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            const std::size_t index = tableIndex(row, slot);
            DecimalSpinEdit *edit = ParamEdits[paramEditIndex(slot, row)];
            edit->setValue(shownValue(row, table[index]));
            const bool differs = !joystick || (*joystick)[index] != table[index];
            edit->setProperty(kChangedProperty, differs);
            // A screen reader hears the mark that the eye sees.
            //: What a screen reader adds to an editor whose value is not
            //: yet on the joystick.
            edit->setAccessibleDescription(differs ? tr("differs from the joystick") : QString());
            edit->setPalette(differs ? markedPalette(edit->palette()) : QPalette());
        }
    }
}

void TMainForm::clearChangeMarks()
{
    for (DecimalSpinEdit *edit : ParamEdits) {
        if (!edit->property(kChangedProperty).toBool())
            continue;
        edit->setProperty(kChangedProperty, false);
        edit->setAccessibleDescription(QString());
        edit->setPalette(QPalette());
    }
}

bool TMainForm::isMarkedAsChanged(const DecimalSpinEdit *edit)
{
    return edit->property(kChangedProperty).toBool();
}

void TMainForm::putValuesInGrid(const ParamTable &table)
{
    fillGridMarkingChanges(table);
    //: The History page, once an entry's values are in the grid.
    m_historyPage->say(tr("The grid shows what the joystick held before that write. Write sends it."));
}
