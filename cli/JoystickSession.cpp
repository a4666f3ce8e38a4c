#include "JoystickSession.h"

#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Commands.h"
#include "DeviceFilter.h"
#include "PlainText.h"
#include "TextOutput.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace {

// The same node under another name (a symlink in /dev/hidraw/by-id, say)
// is the same joystick.
bool samePath(const std::string &given, const std::string &listed)
{
    if (given == listed)
        return true;
    std::error_code code;
    return std::filesystem::equivalent(given, listed, code) && !code;
}

CommandFailure notKept(const std::vector<ValueChange> &differences)
{
    std::string message = "the joystick did not keep what was written; it reads back:";
    for (const ValueChange &difference : differences) {
        message += "\n  " + valueName(difference.slot, difference.row) + ": wrote "
                   + formatValueWithByte(difference.row, difference.before) + ", reads "
                   + formatValueWithByte(difference.row, difference.after);
    }
    return CommandFailure(ExitMismatch, message);
}

// Node, serial number and port each name a joystick: the node as long as
// it stays plugged in, the serial number wherever it is plugged in (when
// it has one), the port whatever stick is in it.
bool namesJoystick(const std::string &given, const HidDeviceInfo &joystick)
{
    return samePath(given, joystick.path) || (!joystick.serialNumber.empty() && given == joystick.serialNumber)
           || (!joystick.usbPort.empty() && given == joystick.usbPort);
}

std::string joystickList(const std::vector<HidDeviceInfo> &joysticks)
{
    std::string list;
    for (const HidDeviceInfo &joystick : joysticks)
        list += "\n  " + describeJoystick(joystick);
    return list;
}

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

std::string noJoystickPluggedIn()
{
    return noJoystickFound() + "; is it plugged in?";
}

} // namespace

std::vector<HidDeviceInfo> connectedJoysticks(const HidBackend &backend)
{
    return matchingJoysticks(backend.devices());
}

std::string noJoystickFound()
{
    return "no joystick found (vendor " + hexId(kJoystickVendorId) + ", product 5606 or 5607)";
}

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

HidDeviceInfo selectJoystick(const HidBackend &backend, const std::string &device)
{
    const std::vector<HidDeviceInfo> joysticks = connectedJoysticks(backend);
    if (!device.empty()) {
        std::vector<HidDeviceInfo> named;
        for (const HidDeviceInfo &joystick : joysticks) {
            if (namesJoystick(device, joystick))
                named.push_back(joystick);
        }
        if (named.size() == 1)
            return named.front();
        if (named.size() > 1) {
            throw badInput("--device " + device + " names several joysticks; nothing was sent. The joysticks are:"
                           + joystickList(joysticks));
        }
        if (joysticks.empty())
            throw failed("no joystick is " + device + "; " + noJoystickPluggedIn());
        throw failed("no joystick is " + device + "; the joysticks are:" + joystickList(joysticks));
    }
    if (joysticks.empty())
        throw failed(noJoystickPluggedIn());
    if (joysticks.size() > 1) {
        throw badInput("several joysticks are connected; choose one with --device NODE, SERIAL or PORT:"
                       + joystickList(joysticks));
    }
    return joysticks.front();
}

JoystickSession::JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause,
                                 LockWait lockWait, const CommandHistory &history)
    : m_device(backend, joystick)
    , m_lockWait(std::move(lockWait))
    , m_operations(m_frame, m_record, std::move(pause), m_lockWait)
    , m_history(history)
{
    if (const HidResult access = m_device.checkAccess(); !access)
        throw hidFailure(access, info().path, "opening it");
    setMatchConstants(m_record);
    connectJoystick(m_record, &m_device);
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

JoystickSession openJoystick(const CommandContext &context)
{
    return JoystickSession(context.backend, selectJoystick(context.backend, context.invocation.device), context.pause,
                           context.lockWait, context.history);
}

JoystickSession openJoystickToWrite(const CommandContext &context)
{
    const HidDeviceInfo joystick = selectJoystick(context.backend, context.invocation.device);
    if (!context.invocation.dryRun)
        context.history.prepare(joystick);
    return JoystickSession(context.backend, joystick, context.pause, context.lockWait, context.history);
}

int writeSettings(CommandContext &context, JoystickSession &joystick, const BlockReadResult &current,
                  const ParamTable &table)
{
    const std::vector<ValueChange> changes = changesBetween(current.table, table);
    if (context.invocation.dryRun) {
        if (changes.empty())
            context.err << "nothing would change: the joystick holds these values already\n";
        else
            printChanges(context.out, changes);
        context.err << "dry run: nothing was written to the joystick\n";
        return ExitDone;
    }

    CommandHistory::Change change =
        context.history.change(joystick.info(), current.calibrated, current.table, StickBlock{table});
    joystick.writeBlock(table, change);
    const BlockReadResult after = joystick.readBlock();
    if (const std::vector<ValueChange> differences = changesBetween(table, after.table); !differences.empty())
        throw notKept(differences);

    if (!changes.empty())
        printChanges(context.out, changes);
    context.err << "wrote the settings to " << describeJoystick(joystick.info()) << " and read them back: "
                << (changes.empty() ? "no value changed" : std::to_string(changes.size()) + " changed") << '\n';
    return ExitDone;
}

BlockReadResult restoreDefaultsAndReadBack(CommandContext &context, JoystickSession &joystick,
                                           const BlockReadResult *current)
{
    if (!current) {
        joystick.restoreDefaults(nullptr);
    } else {
        CommandHistory::Change change =
            context.history.change(joystick.info(), current->calibrated, current->table, StickBlock::defaults());
        joystick.restoreDefaults(&change);
    }
    return joystick.readBlock();
}
