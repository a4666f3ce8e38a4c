#include "DecimalSpinEdit.h"
#include "Drawer.h"
#include "HidDeviceController.h"
#include "LiveAxesPage.h"
#include "MainForm.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

// The drawer below the grid and its toggle. The toggle stands in the grid's
// empty column, at the height of the last row, where no control of the
// window's own stands; it and the drawer come after every other control in
// the Tab order.

namespace {
// The empty column between Throttle and Rudder, 364 to 440, where an editor
// would stand at 367 and 70 wide; two pixels more for the longer words.
constexpr int kToggleLeft = 366;
constexpr int kToggleWidth = 72;

constexpr char kDrawerOpenKey[] = "drawer/open";

// The program's settings: ~/.config/Qorvane/Qorvane.conf, or the registry's
// HKEY_CURRENT_USER\Software\Qorvane\Qorvane on Windows.
QSettings windowSettings()
{
    return QSettings(QCoreApplication::applicationName(), QCoreApplication::applicationName());
}
} // namespace

QKeySequence TMainForm::drawerShortcut()
{
    // F9 shows and hides a side pane in GNOME's and KDE's file managers and
    // in many editors; it types nothing into an editor and leaves the Ctrl
    // keys to the commands on the drawer's pages.
    return QKeySequence(Qt::Key_F9);
}

void TMainForm::buildDrawer()
{
    m_drawer = new Drawer(this);
    m_drawer->setGeometry(ui->clientArea->x(), kClientHeight, ui->clientArea->width(), Drawer::kHeight);
    m_drawer->hide();
    m_livePage = new LiveAxesPage(HidCtl->backend());
    //: The drawer's page of the stick's axes, hats and buttons as they move.
    m_drawer->addPage(m_livePage, tr("Live"));

    m_drawerToggle = new QToolButton(ui->clientArea);
    m_drawerToggle->setObjectName(QStringLiteral("drawerToggle"));
    m_drawerToggle->setCheckable(true);
    m_drawerToggle->setArrowType(Qt::DownArrow);
    m_drawerToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A small arrow leaves the text room in the column's width.
    m_drawerToggle->setIconSize(QSize(8, 8));
    m_drawerToggle->setAutoRaise(false);
    m_drawerToggle->setFocusPolicy(Qt::StrongFocus);
    //: The small button in the grid's empty column that opens the pages
    //: below the grid (live axes and more). Keep it short: about 7 letters.
    m_drawerToggle->setText(tr("More"));
    //: The tooltip of the More button; %1 is its key (F9).
    m_drawerToggle->setToolTip(
        tr("Show or hide the pages below the grid (%1)").arg(drawerShortcut().toString(QKeySequence::NativeText)));
    m_drawerToggle->setAccessibleDescription(m_drawerToggle->toolTip());
    const QWidget *lastRow = ParamEdits[paramEditIndex(0, 2)];
    m_drawerToggle->setGeometry(kToggleLeft, lastRow->y(), kToggleWidth, lastRow->height());
    m_drawerToggle->show();
    connect(m_drawerToggle, &QToolButton::toggled, this, &TMainForm::setDrawerOpen);

    auto *shortcut = new QShortcut(drawerShortcut(), this);
    shortcut->setObjectName(QStringLiteral("drawerShortcut"));
    connect(shortcut, &QShortcut::activated, this, [this] { setDrawerOpen(!isDrawerOpen()); });

    setTabOrder(ParamEdits[paramEditIndex(7, 2)], m_drawerToggle);
    setTabOrder(m_drawerToggle, m_drawer->pages());
}

bool TMainForm::isDrawerOpen() const
{
    return m_drawer->isVisibleTo(this);
}

void TMainForm::setDrawerOpen(bool open)
{
    if (open == isDrawerOpen())
        return;
    // Grows downward and shrinks back: the window's top edge stays, and the
    // user still cannot resize it.
    // Closed from inside, the focus goes back to the toggle rather than to
    // whatever follows in the chain.
    if (!open && m_drawer->isAncestorOf(QApplication::focusWidget()))
        m_drawerToggle->setFocus(Qt::OtherFocusReason);
    // The drawer reaches the window's bottom edge, over the log area.
    setFixedSize(width(), kClientHeight + (open ? Drawer::kHeight : 0));
    m_drawer->setVisible(open);
    m_drawerToggle->setChecked(open);
    m_drawerToggle->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    windowSettings().setValue(QLatin1String(kDrawerOpenKey), open);
}

void TMainForm::restoreDrawer()
{
    setDrawerOpen(windowSettings().value(QLatin1String(kDrawerOpenKey), false).toBool());
}
