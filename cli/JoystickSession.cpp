#include "JoystickSession.h"

#include "CommandFailure.h"
#include "CommandHistory.h"
#include "HidFailure.h"
#include "Translation.h"

#include <algorithm>

namespace {

constexpr StepSentences kWaitingForTurn{
    // TRANSLATORS: The joystick went away while this program waited for another to be done with it.
    translatedLater("the joystick went away while waiting for the joystick"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). This program waited for another to be
    // done with the joystick.
    translatedLater("the joystick at %1: waiting for the joystick failed"),
};
constexpr StepSentences kSendingPrepare{
    translatedLater("the joystick went away while sending the prepare command"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
    translatedLater("the joystick at %1: sending the prepare command failed"),
};
constexpr StepSentences kReadingBlock{
    // TRANSLATORS: The parameter block holds the joystick's axis settings.
    translatedLater("the joystick went away while reading the parameter block"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). The parameter block holds the
    // joystick's axis settings.
    translatedLater("the joystick at %1: reading the parameter block failed"),
};
constexpr StepSentences kWritingBlock{
    // TRANSLATORS: The parameter block holds the joystick's axis settings.
    translatedLater("the joystick went away while writing the parameter block"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). The parameter block holds the
    // joystick's axis settings.
    translatedLater("the joystick at %1: writing the parameter block failed"),
};
constexpr StepSentences kSendingDefaults{
    translatedLater("the joystick went away while sending the restore-defaults command"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
    translatedLater("the joystick at %1: sending the restore-defaults command failed"),
};
constexpr StepSentences kSendingBootloader{
    translatedLater("the joystick went away while sending the bootloader sequence"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
    translatedLater("the joystick at %1: sending the bootloader sequence failed"),
};

// The failure of a device operation during `step`.
CommandFailure exchangeFailure(const OperationResult &exchange, const std::string &path, const StepSentences &step)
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

JoystickSession::JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause,
                                 StickTurn::Wait turnWait, const CommandHistory &history)
    : m_backend(backend)
    , m_device(backend, joystick)
    , m_operations(m_frame, connectionTo(m_device), std::move(pause), std::move(turnWait))
    , m_history(history)
{
}

void JoystickSession::takeTurn()
{
    if (const HidResult turn = m_operations.takeTurn(); !turn)
        throw hidFailure(turn, info().path, kWaitingForTurn);
}

BlockReadResult JoystickSession::readBlock()
{
    takeTurn();
    if (const OperationResult prepared = m_operations.prepare(); !prepared)
        throw exchangeFailure(prepared, info().path, kSendingPrepare);
    BlockReadResult read = m_operations.readParamBlock();
    if (!read)
        throw exchangeFailure(read, info().path, kReadingBlock);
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
        throw exchangeFailure(written, info().path, kWritingBlock);
}

void JoystickSession::restoreDefaults(CommandHistory::Change *change)
{
    takeTurn();
    const OperationResult sent = m_operations.shortCommand(CmdDefaults, kGroup, change);
    if (sent.status == OperationResult::Status::Withheld)
        throw change->whyWithheld();
    if (!sent)
        throw exchangeFailure(sent, info().path, kSendingDefaults);
}

bool JoystickSession::stillPresent()
{
    // A joystick that restarts into its bootloader comes back, if at all,
    // as a new device.
    m_backend.processChanges();
    const std::vector<HidDeviceInfo> devices = m_backend.devices();
    return std::any_of(devices.begin(), devices.end(),
                       [&](const HidDeviceInfo &device) { return device.instanceKey == info().instanceKey; });
}

HidResult JoystickSession::bootloader()
{
    takeTurn();
    const OperationResult sequence = m_operations.bootloader();
    OperationResult outcome = sequence;
    if (bootloaderLossAwaitsDeparture(sequence))
        outcome = settleBootloaderSequence(sequence, stillPresent());
    if (!outcome)
        throw exchangeFailure(outcome, info().path, kSendingBootloader);
    return sequence.failure;
}
