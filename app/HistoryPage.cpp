#include "HistoryPage.h"

#include "HistoryModel.h"

#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {
QString folderText(const std::filesystem::path &folder)
{
    return QString::fromStdString(utf8Text(folder));
}
} // namespace

HistoryPage::HistoryPage(QWidget *parent)
    : QWidget(parent)
    , m_model(new HistoryModel(this))
    , m_list(new QTreeView(this))
    , m_undo(new QPushButton(this))
    , m_putInGrid(new QPushButton(this))
    , m_load(new QPushButton(this))
    , m_save(new QPushButton(this))
    , m_message(new QLabel(this))
    , m_watcher(new QFileSystemWatcher(this))
{
    setObjectName(QStringLiteral("historyPage"));
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // When and by what in full; what changed takes the rest, and its
    // tooltip what does not fit.
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(HistoryModel::TimeColumn, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(HistoryModel::ProgramColumn, QHeaderView::ResizeToContents);
    //: What a screen reader calls the list of the joystick's history.
    m_list->setAccessibleName(tr("History of the joystick"));

    m_undo->setObjectName(QStringLiteral("historyUndo"));
    //: The History page's button that takes back the joystick's last
    //: change (Ctrl+Z).
    m_undo->setText(tr("Undo"));
    m_putInGrid->setObjectName(QStringLiteral("historyPutInGrid"));
    //: The History page's button that fills the grid with what the
    //: joystick held before the chosen write; nothing is sent until Write.
    m_putInGrid->setText(tr("Put these values in the grid"));
    m_load->setObjectName(QStringLiteral("profileLoad"));
    //: The History page's button that reads a profile file into the grid (Ctrl+O).
    m_load->setText(tr("Load profile…"));
    m_save->setObjectName(QStringLiteral("profileSave"));
    //: The History page's button that writes the grid's values to a profile file (Ctrl+S).
    m_save->setText(tr("Save profile…"));
    m_message->setObjectName(QStringLiteral("historyMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_undo, m_putInGrid, m_load, m_save})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *listAndButtons = new QHBoxLayout;
    listAndButtons->addWidget(m_list, 1);
    listAndButtons->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(listAndButtons, 1);
    layout->addWidget(m_message);

    connect(m_undo, &QPushButton::clicked, this, &HistoryPage::undoRequested);
    connect(m_putInGrid, &QPushButton::clicked, this, &HistoryPage::putChosenInGrid);
    connect(m_list, &QTreeView::activated, this, &HistoryPage::putChosenInGrid);
    connect(m_load, &QPushButton::clicked, this, &HistoryPage::loadProfileRequested);
    connect(m_save, &QPushButton::clicked, this, &HistoryPage::saveProfileRequested);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &HistoryPage::reloadSoon);
    connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryPage::updateButtons);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &HistoryPage::updateButtons);
    updateButtons();
}

void HistoryPage::showHistoryOf(std::optional<HistoryStore> store, const QString &problem)
{
    unwatch();
    m_store = std::move(store);
    m_noStore = problem;
    m_held = StickBlock::defaults();
    m_message->clear();
    if (isVisible()) {
        watch();
        reload();
    }
}

void HistoryPage::setJoystickBlock(const StickBlock &held)
{
    m_held = held;
    if (isVisible())
        reload();
}

void HistoryPage::reload()
{
    m_reloadDue = false;
    if (!m_store) {
        m_model->clear();
        say(m_noStore);
        return;
    }
    FileProblem problem;
    std::vector<StoredEntry> entries = m_store->entries(&problem);
    if (problem) {
        m_model->clear();
        say(QString::fromStdString(problem.message));
        return;
    }
    // The entry chosen stays chosen as others come; at first the newest is.
    const QModelIndex current = m_list->currentIndex();
    const std::uint64_t chosen = current.isValid() ? m_model->sequenceAt(current.row()) : 0;
    m_model->setEntries(std::move(entries), m_held);
    const int row = chosen ? m_model->rowOf(chosen) : -1;
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(row >= 0 ? row : 0, 0));
    // A folder made since the last look is watched from now on.
    if (isVisible())
        watch();
}

void HistoryPage::say(const QString &text)
{
    // The core's sentences begin in lower case, to follow a program's name
    // on a terminal; on the page they stand alone.
    QString sentence = text;
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    m_message->setText(sentence);
}

void HistoryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watch();
    reload();
}

void HistoryPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    unwatch();
}

void HistoryPage::watch()
{
    if (!m_store)
        return;
    std::filesystem::path folder = m_store->directory();
    std::error_code error;
    while (!std::filesystem::is_directory(folder, error) && folder.has_parent_path() && folder != folder.parent_path())
        folder = folder.parent_path();
    const QString wanted = folderText(folder);
    if (m_watcher->directories() == QStringList{wanted})
        return;
    unwatch();
    m_watcher->addPath(wanted);
}

void HistoryPage::unwatch()
{
    if (const QStringList watched = m_watcher->directories(); !watched.isEmpty())
        m_watcher->removePaths(watched);
}

void HistoryPage::reloadSoon()
{
    // An entry is written beside its place and renamed into it: the
    // changes of one write come together and are read once.
    if (m_reloadDue)
        return;
    m_reloadDue = true;
    QTimer::singleShot(0, this, &HistoryPage::reload);
}

void HistoryPage::updateButtons()
{
    const QModelIndex current = m_list->currentIndex();
    const HistoryEntry *chosen = current.isValid() ? m_model->entryAt(current.row()) : nullptr;
    // The joystick's own defaults have no bytes to put in the grid. Undo
    // stays offered: what it would put back is known only once it has read
    // the joystick, and it says so when there is nothing.
    m_putInGrid->setEnabled(chosen && !chosen->before.isDefaults());
}

void HistoryPage::putChosenInGrid()
{
    const QModelIndex current = m_list->currentIndex();
    const HistoryEntry *chosen = current.isValid() ? m_model->entryAt(current.row()) : nullptr;
    if (!chosen || chosen->before.isDefaults())
        return;
    emit valuesForGridRequested(*chosen->before.bytes);
}
