#include "JoystickSession.h"

#include "CommandFailure.h"
#include "CommandHistory.h"
#include "Translation.h"

namespace {

// Whole sentences for each step, so that each reads right in every
// language: that the joystick went away during it, and that it failed.
struct StepSentences {
    const char *wentAway;
    const char *failed; // %1: the joystick's node
};

StepSentences sentencesFor(StickStep step)
{
    switch (step) {
    case StickStep::Opening:
        return {translatedLater("the joystick went away while opening it"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
                translatedLater("the joystick at %1: opening it failed")};
    case StickStep::WaitingForTurn:
        // TRANSLATORS: The joystick went away while this program waited for another to be done with it.
        return {translatedLater("the joystick went away while waiting for the joystick"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). This program waited for another
                // to be done with the joystick.
                translatedLater("the joystick at %1: waiting for the joystick failed")};
    case StickStep::SendingPrepare:
        return {translatedLater("the joystick went away while sending the prepare command"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
                translatedLater("the joystick at %1: sending the prepare command failed")};
    case StickStep::ReadingBlock:
        // TRANSLATORS: The parameter block holds the joystick's axis settings.
        return {translatedLater("the joystick went away while reading the parameter block"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). The parameter block holds the
                // joystick's axis settings.
                translatedLater("the joystick at %1: reading the parameter block failed")};
    case StickStep::WritingBlock:
        // TRANSLATORS: The parameter block holds the joystick's axis settings.
        return {translatedLater("the joystick went away while writing the parameter block"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). The parameter block holds the
                // joystick's axis settings.
                translatedLater("the joystick at %1: writing the parameter block failed")};
    case StickStep::SendingDefaults:
        return {translatedLater("the joystick went away while sending the restore-defaults command"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
                translatedLater("the joystick at %1: sending the restore-defaults command failed")};
    case StickStep::SendingBootloader:
        return {translatedLater("the joystick went away while sending the bootloader sequence"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
                translatedLater("the joystick at %1: sending the bootloader sequence failed")};
    case StickStep::Watching:
        // TRANSLATORS: Said by watch, which shows the joystick's axes and buttons as it reports them.
        return {translatedLater("the joystick went away while watching it"),
                // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). Said by watch, which shows the
                // joystick's axes and buttons as it reports them.
                translatedLater("the joystick at %1: watching it failed")};
    }
    return {"", ""};
}

// `message`, and in brackets the system's own words for the cause, where
// it gave any.
std::string withCause(const std::string &message, const std::string &cause)
{
    if (cause.empty())
        return message;
    // TRANSLATORS: %1 is a message, %2 the system's own words for its cause.
    return withArguments(translated("%1 (%2)"), {message, cause});
}

// The failure of a device operation during `step`.
CommandFailure exchangeFailure(const OperationResult &exchange, const std::string &path, StickStep step)
{
    switch (exchange.status) {
    case OperationResult::Status::NotConnected:
        return failed(translated("no joystick is connected"));
    case OperationResult::Status::ReportTooShort: {
        const std::size_t length = exchange.reportLength;
        // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3), %2 the length of its feature report
        // in bytes. The parameter block holds the joystick's axis settings.
        const std::string tooShort = translatedCount(
            "the joystick at %1 has a feature report of %2 bytes, too short for the parameter block; nothing was sent",
            "the joystick at %1 has a feature report of %2 bytes, too short for the parameter block; nothing was sent",
            length);
        return failed(withArguments(tooShort, {path, std::to_string(length)}));
    }
    case OperationResult::Status::Failed:
    case OperationResult::Status::Withheld: // the session says why itself
    case OperationResult::Status::Done:
        break;
    }
    return hidFailure(exchange.failure, path, step);
}

} // namespace

CommandFailure hidFailure(const HidResult &result, const std::string &path, StickStep step)
{
    const std::string &cause = result.detail;
    switch (result.status) {
    case HidStatus::PermissionDenied: {
        if (cause.empty()) {
            // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3); %2, on the lines below, is the
            // advice on how to get access: a few sentences of its own.
            const std::string noAccess = translated("no access to the joystick at %1.\n%2");
            return failed(withArguments(noAccess, {path, accessAdvice()}));
        }
        // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3), %2 the system's own words for the cause;
        // %3, on the lines below, is the advice on how to get access: a few sentences of its own.
        const std::string noAccess = translated("no access to the joystick at %1 (%2).\n%3");
        return failed(withArguments(noAccess, {path, cause, accessAdvice()}));
    }
    case HidStatus::DeviceGone:
        return failed(withCause(translated(sentencesFor(step).wentAway), cause));
    case HidStatus::Busy:
        return failed(withCause(translated("the joystick is busy with another program; nothing was sent"), cause));
    case HidStatus::TransferFailed:
    case HidStatus::Ok:
        break;
    }
    return failed(withCause(withArguments(translated(sentencesFor(step).failed), {path}), cause));
}

JoystickSession::JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause,
                                 StickTurn::Wait turnWait, const CommandHistory &history)
    : m_device(backend, joystick)
    , m_operations(m_frame, connectionTo(m_device), std::move(pause), std::move(turnWait))
    , m_history(history)
{
    if (const HidResult access = m_device.checkAccess(); !access)
        throw hidFailure(access, info().path, StickStep::Opening);
}

void JoystickSession::takeTurn()
{
    if (const HidResult turn = m_operations.takeTurn(); !turn)
        throw hidFailure(turn, info().path, StickStep::WaitingForTurn);
}

BlockReadResult JoystickSession::readBlock()
{
    takeTurn();
    if (const OperationResult prepared = m_operations.prepare(); !prepared)
        throw exchangeFailure(prepared, info().path, StickStep::SendingPrepare);
    BlockReadResult read = m_operations.readParamBlock();
    if (!read)
        throw exchangeFailure(read, info().path, StickStep::ReadingBlock);
    m_history.settle(info(), read.table);
    return read;
}

void JoystickSession::writeBlock(const ParamTable &table, CommandHistory::Change &change)
{
    takeTurn();
    const OperationResult written = m_operations.writeParamBlock(table, &change);
    if (written.status == OperationResult::Status::Withheld)
        throw change.whyWithheld();
    if (!written)
        throw exchangeFailure(written, info().path, StickStep::WritingBlock);
}

void JoystickSession::restoreDefaults(CommandHistory::Change *change)
{
    takeTurn();
    const OperationResult sent = m_operations.shortCommand(CmdDefaults, kGroup, change);
    if (sent.status == OperationResult::Status::Withheld)
        throw change->whyWithheld();
    if (!sent)
        throw exchangeFailure(sent, info().path, StickStep::SendingDefaults);
}

HidResult JoystickSession::bootloader(const std::function<bool()> &joystickStillConnected)
{
    takeTurn();
    const OperationResult sequence = m_operations.bootloader();
    OperationResult outcome = sequence;
    if (bootloaderLossAwaitsDeparture(sequence))
        outcome = settleBootloaderSequence(sequence, joystickStillConnected());
    if (!outcome)
        throw exchangeFailure(outcome, info().path, StickStep::SendingBootloader);
    return sequence.failure;
}
