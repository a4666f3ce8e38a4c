#pragma once

#include "ConnectionRecord.h"
#include "DeviceOperations.h"
#include "FrameFormat.h"
#include "HidBackend.h"
#include "HidResult.h"
#include "HostEnvironment.h"
#include "Pause.h"
#include "StatusImage.h"
#include "StatusMessages.h"
#include "SteadyClock.h"

#include <QKeySequence>
#include <QWidget>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

// The window's own state flags.
struct t_SYS {
    bool Closing = false; // the window is closing: the controller frees what it holds
};

class DecimalSpinEdit;
class Drawer;
class LiveAxesPage;
class QToolButton;
class HidDevice;
class HistoryPage;
class HidDeviceController;
class QTimer;
class WindowHistory;
struct FileProblem;
namespace Ui {
class TMainForm;
}

// The program's one window. It owns all of the program's state: the
// connection record, the frame buffer, the grid editors and the HID
// controller that hands it the joystick.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kParamEditCount = 24;
    // The editor of axis slot `slot` and parameter row `row` in ParamEdits.
    static constexpr int paramEditIndex(int slot, int row) { return slot * 3 + row; }
    //: The window's title: the program's name and version, which most
    //: languages keep as they are.
    static constexpr char kCaption[] = QT_TR_NOOP("Qorvane  V.1.00");
    // The window's outer height is 200 pixels on the system the layout was
    // drawn for, whose title bar and frame take 29 of them. Window managers
    // here draw frames of their own size (or none), so we fix the client
    // height instead: it ends a little below the grid and the buttons and
    // hides the log area.
    static constexpr int kClientHeight = 200 - 29;

    // `pause` makes the joystick's own gaps between frames; `clock` bounds
    // the wait for a joystick that another program holds.
    explicit TMainForm(std::unique_ptr<HidBackend> backend, PauseFunction pause = realPause,
                       SteadyClockFunction clock = steadyClockNow, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Connection (discovery and unplugging)
    void HidCtlDeviceChange();
    bool HidCtlEnumerate(HidDevice *HidDev, int Idx);
    void HidCtlDeviceUnplug(const HidDeviceInfo &gone);

    // Frames. Each goes out in a turn of the window on the joystick
    // (MainFormTurns.cpp). The forms given a `joystick` run in the turn of
    // a task, with its operations; the others take a turn of their own only
    // if the joystick is free at that moment, and never wait for it, so
    // that nothing can hold up the event loop.
    void ShortCMD(std::uint16_t code, std::uint8_t group);
    bool Read_Param_DZ();
    bool Read_Param_DZ(DeviceOperations &joystick);
    // Sends the grid once the joystick's settings have been read
    // (writeAllowed()).
    void Write_Param_DZ();
    void Write_Param_DZ(DeviceOperations &joystick);
    // Default: the restore-defaults command, with what the joystick held
    // kept in the history first.
    void restoreDefaults();
    void restoreDefaults(DeviceOperations &joystick);

    // Operations
    bool preCMD();
    bool preCMD(DeviceOperations &joystick);
    void Timer3Timer();
    void btnStartClick();
    void sButton1Click();
    void sButton2Click();

    // Where the window keeps its history, and whether (QORVANE_NO_HISTORY);
    // the system's own unless a test says otherwise.
    void setHistoryEnvironment(HostEnvironment host);

    // The window's turns on the joystick (MainFormTurns.cpp). What the
    // window asks of the joystick is a task, which waits for its turn
    // without blocking the event loop: the system wakes the window when its
    // turn comes (StickTurn::callWhenFree), and the task runs in the turn.
    enum class JoystickTask { ReadOnConnection, Write, Defaults, Bootloader, Undo };
    // How often a click that waits looks at the clock for its bound; the
    // joystick's own turn needs no look, the system wakes the window.
    static constexpr int kDeadlineCheckMs = 50;
    bool isWaitingForJoystick() const { return !m_waiting.empty(); }
    // Whether the grid shows what the connected joystick holds: only then
    // may Write send it.
    bool gridHoldsJoystickValues() const { return m_gridFromJoystick; }

    // The history (MainFormHistory.cpp) and profiles (MainFormProfiles.cpp).
    // Undo puts back what the joystick held before its last change, in a
    // turn, as `qorvanectl undo` does; the others fill the grid and send
    // nothing until Write.
    void undoClick();
    void putValuesInGrid(const ParamTable &table);
    void loadProfileClick();
    void saveProfileClick();
    // Without the file dialog; false, with the window saying why, when the
    // file could not be read or written.
    bool loadProfile(const QString &file);
    bool saveProfile(const QString &file);
    // Whether the editor differs from what the joystick holds, after a
    // profile or an entry of the history filled the grid.
    static bool isMarkedAsChanged(const DecimalSpinEdit *edit);
    HistoryPage *historyPage() const { return m_historyPage; }

    // Window
    void Timer1Timer();
    void sBitBtn3Click();
    void FormClose();

    // The drawer below the grid (MainFormDrawer.cpp): closed, the window is
    // the layout's; open, the window grows downward by the drawer's height.
    Drawer *drawer() const { return m_drawer; }
    LiveAxesPage *liveAxesPage() const { return m_livePage; }
    bool isDrawerOpen() const;
    void setDrawerOpen(bool open);
    static QKeySequence drawerShortcut();

    // The axis grid
    void CreateDSpinEditBox(DecimalSpinEdit *edit, QWidget *parent, std::uint8_t width, std::int16_t left,
                            std::int16_t top, const QString &caption, float minimum, float maximum);

    // State. Public so that tests can look at it as the handlers do.
    FrameBuffer CmdBuf{};
    t_Device Joystick;
    t_SYS SYS;
    std::array<DecimalSpinEdit *, kParamEditCount> ParamEdits{};
    ImageList sAlphaImageList1;
    HidDeviceController *HidCtl = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *TurnTimer = nullptr; // runs while a click waits, to give it up at its bound

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildGrid();
    void buildDrawer();
    // Opens the drawer if it was open when the window last closed.
    void restoreDrawer();
    void describeControls();
    // What the label beside the calibration light says after a read, and
    // what a screen reader hears of the light.
    static QString calibrationText(bool calibrated);
    void applyWindowFrame();
    void armTimer3();
    // The status line normally names the joystick; after a failed transfer
    // it says what went wrong until the next transfer succeeds.
    void showProductName();
    void reportResult(const OperationResult &exchange, TransferKind transfer);
    void reportBootloaderSequence(const OperationResult &sequence);
    // Write and Default: the outcome of `sent`, and after it went through,
    // that no history was kept, if so.
    void reportKeptWrite(const OperationResult &sent, TransferKind transfer, const FileProblem &noHistory);
    void showStatus(const QString &text, const QString &detail = QString());
    // The grid's values as the block Write would send.
    ParamTable gridTable() const;
    // Fills the editors with `table`, marking those whose value differs
    // from what the joystick was last known to hold.
    void fillGridMarkingChanges(const ParamTable &table);
    void clearChangeMarks();
    void buildHistoryPage();
    // The History page follows the joystick the window shows.
    void showHistoryOfJoystick();
    // Undo's turn: read, choose, write, read.
    void undoLastChange(DeviceOperations &joystick);

    struct PendingTask {
        JoystickTask task = JoystickTask::ReadOnConnection;
        // Unset: waits as long as the joystick stays busy.
        std::optional<SteadyTime> deadline;
    };
    // Queues `task` and tries at once: a joystick that is free runs it now.
    void requestTurn(JoystickTask task);
    void tryTurn();
    // The joystick is busy: the system is asked to wake the window when its
    // turn comes, and the wait is said on the status line.
    void waitForTurn(const HidResult &busy);
    // The system's wait for the joystick ended.
    void turnWaitEnded(const HidResult &result);
    // The one place where a task runs, in its turn, with the turn's operations.
    void runTask(JoystickTask task, DeviceOperations &joystick);
    // Drops the clicks that have waited past their bound.
    void giveUpOverdueTasks();
    // The joystick went, or another took its place: nothing waits for it,
    // and the status line no longer says that something does.
    void endWait();
    // Whether Write may send the grid: only what the joystick holds, as
    // read over this connection. Says why not when it must send nothing.
    bool writeAllowed();

    std::unique_ptr<Ui::TMainForm> ui;
    std::unique_ptr<HidDeviceController> m_controller;
    // The operations of one turn on the joystick connected now, which build
    // their frames in CmdBuf: had only if the joystick is free, as the
    // window waits for its turns itself. Made afresh for each turn, since
    // the joystick may come and go between two of them.
    DeviceOperations operations();
    PauseFunction m_pause;
    // Counts the joysticks accepted, so that a late report can tell whether
    // the joystick it concerns is still the one connected.
    unsigned m_connectionSerial = 0;
    // What the joystick held before each Write and Default.
    std::unique_ptr<WindowHistory> m_history;
    HistoryPage *m_historyPage = nullptr;

    SteadyClockFunction m_clock;
    // The read on connection, and at most one click, in the order asked.
    std::deque<PendingTask> m_waiting;
    // The system's wait for the window's turn while something waits;
    // dropped (given up) whenever nothing does.
    std::unique_ptr<LockRequest> m_turnRequest;
    bool m_gridFromJoystick = false;
    // The status line says "Waiting for another program…".
    bool m_statusSaysWaiting = false;
    Drawer *m_drawer = nullptr;
    QToolButton *m_drawerToggle = nullptr;
    LiveAxesPage *m_livePage = nullptr;
};

// The one main window, set as soon as its construction begins.
extern TMainForm *MainForm;
