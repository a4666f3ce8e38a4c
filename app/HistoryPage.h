#pragma once

// The drawer's History page: the history of the joystick the window shows,
// newest first, kept up to date as any Qorvane program writes to it, with
// undo, the values of an entry put into the grid, and profiles.

#include "HistoryStore.h"

#include <QWidget>

#include <optional>

class HistoryModel;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTreeView;

class HistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPage(QWidget *parent = nullptr);

    // The history of the joystick the window shows now; nothing, with why,
    // when there is no joystick or no place for its history.
    void showHistoryOf(std::optional<HistoryStore> store, const QString &problem = QString());
    // What the joystick holds, as far as the window knows: the list works
    // out the newest write's changes from it when the entry does not say.
    void setJoystickBlock(const StickBlock &held);
    // Reads the history again.
    void reload();

    // Says on the page what became of undo or of a profile.
    void say(const QString &text);

    HistoryModel *model() const { return m_model; }

signals:
    void undoRequested();
    // The block the joystick held before the chosen entry's write.
    void valuesForGridRequested(const ParamTable &table);
    void loadProfileRequested();
    void saveProfileRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The history's folder, or while it does not exist the nearest folder
    // above it that does, so that its making is seen too.
    void watch();
    void unwatch();
    void reloadSoon();
    void updateButtons();
    void putChosenInGrid();

    HistoryModel *m_model = nullptr;
    QTreeView *m_list = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_putInGrid = nullptr;
    QPushButton *m_load = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_message = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    std::optional<HistoryStore> m_store;
    QString m_noStore;
    StickBlock m_held;
    bool m_reloadDue = false;
};
