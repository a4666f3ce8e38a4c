#include "JoystickSession.h"

#include "CommandFailure.h"
#include "CommandHistory.h"

namespace {

// The failure of a device operation; `doing` says what it was ("reading
// the parameter block").
CommandFailure exchangeFailure(const OperationResult &exchange, const std::string &path, const std::string &doing)
{
    switch (exchange.status) {
    case OperationResult::Status::NotConnected:
        return failed("no joystick is connected");
    case OperationResult::Status::ReportTooShort:
        return failed("the joystick at " + path + " has a feature report of " + std::to_string(exchange.reportLength)
                      + " bytes, too short for the parameter block; nothing was sent");
    case OperationResult::Status::Failed:
    case OperationResult::Status::Withheld: // the session says why itself
    case OperationResult::Status::Done:
        break;
    }
    return hidFailure(exchange.failure, path, doing);
}

} // namespace

CommandFailure hidFailure(const HidResult &result, const std::string &path, const std::string &doing)
{
    const std::string detail = result.detail.empty() ? std::string() : " (" + result.detail + ")";
    switch (result.status) {
    case HidStatus::PermissionDenied:
        return failed("no access to the joystick at " + path + detail + ".\n" + accessAdvice());
    case HidStatus::DeviceGone:
        return failed("the joystick went away while " + doing + detail);
    case HidStatus::Busy:
        return failed("the joystick is busy with another program; nothing was sent" + detail);
    case HidStatus::TransferFailed:
    case HidStatus::Ok:
        break;
    }
    return failed("the joystick at " + path + ": " + doing + " failed" + detail);
}

JoystickSession::JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause,
                                 LockWait lockWait, const CommandHistory &history)
    : m_device(backend, joystick)
    , m_lockWait(std::move(lockWait))
    , m_operations(m_frame, connectionTo(m_device), std::move(pause), m_lockWait)
    , m_history(history)
{
    if (const HidResult access = m_device.checkAccess(); !access)
        throw hidFailure(access, info().path, "opening it");
}

void JoystickSession::hold()
{
    if (m_held)
        return;
    m_held.emplace(&m_device, m_lockWait);
    if (!*m_held) {
        const HidResult result = m_held->result();
        m_held.reset();
        throw hidFailure(result, info().path, "waiting for the joystick");
    }
}

BlockReadResult JoystickSession::readBlock()
{
    hold();
    if (const OperationResult prepared = m_operations.prepare(); !prepared)
        throw exchangeFailure(prepared, info().path, "sending the prepare command");
    BlockReadResult read = m_operations.readParamBlock();
    if (!read)
        throw exchangeFailure(read, info().path, "reading the parameter block");
    m_history.settle(info(), read.table);
    return read;
}

void JoystickSession::writeBlock(const ParamTable &table, CommandHistory::Change &change)
{
    hold();
    const OperationResult written = m_operations.writeParamBlock(table, &change);
    if (written.status == OperationResult::Status::Withheld)
        throw change.whyWithheld();
    if (!written)
        throw exchangeFailure(written, info().path, "writing the parameter block");
}

void JoystickSession::restoreDefaults(CommandHistory::Change *change)
{
    hold();
    const OperationResult sent = m_operations.shortCommand(CmdDefaults, kGroup, change);
    if (sent.status == OperationResult::Status::Withheld)
        throw change->whyWithheld();
    if (!sent)
        throw exchangeFailure(sent, info().path, "sending the restore-defaults command");
}

HidResult JoystickSession::bootloader(const std::function<bool()> &joystickStillConnected)
{
    hold();
    const OperationResult sequence = m_operations.bootloader();
    OperationResult outcome = sequence;
    if (bootloaderLossAwaitsDeparture(sequence))
        outcome = settleBootloaderSequence(sequence, joystickStillConnected());
    if (!outcome)
        throw exchangeFailure(outcome, info().path, "sending the bootloader sequence");
    return sequence.failure;
}
