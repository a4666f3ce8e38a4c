// The window's turns on the joystick (StickTurn.h). The window never
// blocks its event loop for another program: a window manager would take
// it for hung. It asks for its turn once; when the joystick is busy it says
// that it waits and asks the system to wake it when its turn comes, asleep
// in the kernel with the other programs that wait, never trying again from
// a timer. Only the joystick's own gaps inside a sequence block it. Every
// frame the window sends goes out in such a turn.
#include "MainForm.h"

#include "HidDevice.h"
#include "StickTurn.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
TransferKind transferOf(TMainForm::JoystickTask task)
{
    switch (task) {
    case TMainForm::JoystickTask::ReadOnConnection:
        return TransferKind::Read;
    case TMainForm::JoystickTask::Write:
    case TMainForm::JoystickTask::Undo:
        return TransferKind::Write;
    case TMainForm::JoystickTask::Defaults:
    case TMainForm::JoystickTask::Bootloader:
        break;
    }
    return TransferKind::Command;
}
} // namespace

void TMainForm::requestTurn(JoystickTask task)
{
    // The read on connection waits as long as it takes: without it the
    // grid stays empty and Write refused. A click waits kStickTurnWait,
    // and a second click meanwhile asks for nothing more.
    const bool click = task != JoystickTask::ReadOnConnection;
    for (const PendingTask &waiting : m_waiting) {
        if (waiting.task == task || (click && waiting.deadline))
            return;
    }
    PendingTask pending{task, std::nullopt};
    if (click)
        pending.deadline = m_clock() + kStickTurnWait;
    m_waiting.push_back(pending);
    tryTurn();
}

void TMainForm::tryTurn()
{
    while (!m_waiting.empty()) {
        DeviceOperations joystick = operations();
        const HidResult turn = joystick.takeTurn();
        if (turn.status == HidStatus::Busy) {
            giveUpOverdueTasks();
            if (!m_waiting.empty())
                waitForTurn(turn);
            return;
        }
        // A wait that was granted is spent once its turn is taken: should
        // the joystick be busy again before the next task, that task waits
        // anew, in line behind whoever came meanwhile.
        if (turn)
            m_turnRequest.reset();
        // The lock of a joystick that has left is still ours to take until
        // its unplug comes through the event loop: nothing queued for it
        // may run, and a newly plugged one gets a read of its own.
        if (turn && Joystick.Device && !Joystick.Device->stillAttached()) {
            const JoystickTask dropped = m_waiting.front().task;
            //: The status line's tooltip; %1 is the joystick's path.
            const QString detail = tr("%1: the device has been unplugged; nothing was sent")
                                       .arg(QString::fromStdString(Joystick.Device->info().path));
            const HidResult gone = HidResult::failure(HidStatus::DeviceGone, detail.toStdString());
            endWait();
            showStatus(failureText(transferOf(dropped), gone), failureDetail(gone));
            return;
        }
        const PendingTask next = m_waiting.front();
        m_waiting.pop_front();
        if (turn)
            runTask(next.task, joystick);
        else
            showStatus(failureText(transferOf(next.task), turn), failureDetail(turn));
    }
    m_turnRequest.reset();
    TurnTimer->stop();
}

void TMainForm::waitForTurn(const HidResult &busy)
{
    if (!m_turnRequest) {
        // Said once, as the wait begins: a click given up meanwhile keeps
        // its word on the line while the read waits on.
        showStatus(waitingForJoystickText(), QString::fromStdString(busy.detail));
        m_statusSaysWaiting = true;
        // The system calls back on a thread of its own: the turn is taken
        // in the event loop. A wait dropped before then calls no more.
        m_turnRequest = StickTurn::callWhenFree(*Joystick.Device, [this](const HidResult &result) {
            const auto waitEnded = [this, result] { turnWaitEnded(result); };
            QMetaObject::invokeMethod(this, waitEnded, Qt::QueuedConnection);
        });
    }
    const bool clickWaits =
        std::any_of(m_waiting.begin(), m_waiting.end(), [](const PendingTask &task) { return task.deadline; });
    if (clickWaits && !TurnTimer->isActive())
        TurnTimer->start();
}

void TMainForm::turnWaitEnded(const HidResult &result)
{
    // Granted: the lock is this window's connection's now, and the turn
    // takes it at once. A wait that failed ends everything that waited.
    if (result) {
        tryTurn();
        return;
    }
    const std::deque<PendingTask> ended = std::exchange(m_waiting, {});
    endWait();
    for (const PendingTask &task : ended)
        showStatus(failureText(transferOf(task.task), result), failureDetail(result));
}

void TMainForm::runTask(JoystickTask task, DeviceOperations &joystick)
{
    switch (task) {
    case JoystickTask::ReadOnConnection:
        // The prepare command readies the reply that the read then fetches:
        // no other program's frame may come between them. The read goes
        // out whatever became of the prepare command, as it always has:
        // only the read's own outcome stays on the status line, and a grid
        // is filled only from a reply that covers the whole block.
        preCMD(joystick);
        Read_Param_DZ(joystick);
        break;
    case JoystickTask::Write:
        // Asked for only while the grid holds what the joystick holds
        // (sButton1Click), which it does until the joystick goes, and that
        // ends every wait.
        Write_Param_DZ(joystick);
        break;
    case JoystickTask::Defaults:
        restoreDefaults(joystick);
        break;
    case JoystickTask::Bootloader:
        reportBootloaderSequence(joystick.bootloader());
        break;
    case JoystickTask::Undo:
        undoLastChange(joystick);
        break;
    }
}

void TMainForm::giveUpOverdueTasks()
{
    const SteadyTime now = m_clock();
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (!it->deadline || now < *it->deadline) {
            ++it;
            continue;
        }
        HidResult busy = StickTurn::stayedLocked(Joystick.Device->info().path);
        //: The status line's tooltip; %1 says why, such as that the joystick
        //: stayed locked by another program for some time.
        busy.detail = tr("%1; nothing was sent").arg(QString::fromStdString(busy.detail)).toStdString();
        showStatus(failureText(transferOf(it->task), busy), failureDetail(busy));
        it = m_waiting.erase(it);
    }
    if (std::none_of(m_waiting.begin(), m_waiting.end(), [](const PendingTask &task) { return task.deadline; }))
        TurnTimer->stop();
    if (m_waiting.empty())
        m_turnRequest.reset();
}

void TMainForm::endWait()
{
    m_waiting.clear();
    m_turnRequest.reset();
    TurnTimer->stop();
    if (m_statusSaysWaiting)
        showProductName();
}
