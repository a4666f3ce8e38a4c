// Profiles in the window: the grid's values saved in the format that
// `qorvanectl save` writes, and a profile loaded into the grid, marked
// where it differs from the joystick and sent only by Write.
#include "MainForm.h"

#include "HidDevice.h"
#include "HistoryPage.h"
#include "ProfileFormat.h"
#include "SmallFiles.h"
#include "Translation.h"
#include "WindowHistory.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <filesystem>

namespace {

std::filesystem::path pathOf(const QString &file)
{
    return std::filesystem::path(file.toStdU16String());
}

} // namespace

void TMainForm::loadProfileClick()
{
    //: The title of the file dialog that opens a profile.
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Load profile"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        //: The file dialog's filter of profiles.
        tr("Profiles (*.json);;All files (*)"));
    if (!file.isEmpty())
        loadProfile(file);
}

void TMainForm::saveProfileClick()
{
    //: The title of the file dialog that saves a profile.
    QString file = QFileDialog::getSaveFileName(this, tr("Save profile"),
                                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                                tr("Profiles (*.json);;All files (*)"));
    if (!file.isEmpty())
        saveProfile(file);
}

bool TMainForm::loadProfile(const QString &file)
{
    // Named as the system writes paths, in every message.
    const QString shown = QDir::toNativeSeparators(file);
    FileProblem problem;
    const std::optional<std::string> text = readSmallFile(pathOf(file), kLargestProfile, &problem);
    if (!text) {
        // The core's sentences, as qorvanectl says them.
        const std::string message =
            withArguments(translated("cannot read the profile %1: %2"), {shown.toStdString(), problem.message});
        m_historyPage->say(QString::fromStdString(message));
        //: The status line when a profile was not loaded; the History page says why.
        showStatus(tr("The profile was not loaded"), QString::fromStdString(message));
        return false;
    }
    const ValueReading reading = readProfile(*text);
    if (!reading.values) {
        std::string message = withArguments(translated("%1 is not a profile this program can load; nothing was sent:"),
                                            {shown.toStdString()});
        for (const std::string &line : reading.problems)
            message += "\n  " + line;
        m_historyPage->say(QString::fromStdString(message));
        showStatus(tr("The profile was not loaded"), QString::fromStdString(message));
        return false;
    }
    fillGridMarkingChanges(withValues(gridTable(), *reading.values));
    //: The History page once a profile is in the grid.
    m_historyPage->say(tr("The grid shows the profile %1. Write sends it.").arg(shown));
    return true;
}

bool TMainForm::saveProfile(const QString &file)
{
    const QString shown = QDir::toNativeSeparators(file);
    const HidDeviceInfo joystick = Joystick.Device ? Joystick.Device->info() : HidDeviceInfo{};
    const std::optional<HeldBlock::Held> &held = m_history->held();
    const std::string document = profileDocument(joystick, held && held->calibrated, gridTable());
    if (const FileProblem problem = writeFileAtomically(pathOf(file), document)) {
        m_historyPage->say(QString::fromStdString(problem.message));
        //: The status line when a profile could not be saved; the History page says why.
        showStatus(tr("The profile was not saved"), QString::fromStdString(problem.message));
        return false;
    }
    //: The History page once the grid's values are saved; %1 is the file.
    m_historyPage->say(tr("Saved the grid's values to %1.").arg(shown));
    return true;
}
