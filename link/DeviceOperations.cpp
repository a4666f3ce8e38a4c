#include "DeviceOperations.h"

#include "HidDevice.h"
#include "ShortCommand.h"
#include "Translation.h"

#include <string>

namespace {

OperationResult done(std::uint16_t command)
{
    OperationResult exchange;
    exchange.command = command;
    return exchange;
}

OperationResult failed(std::uint16_t command, HidResult result)
{
    OperationResult exchange = done(command);
    exchange.status = OperationResult::Status::Failed;
    exchange.failure = std::move(result);
    return exchange;
}

OperationResult notConnected(std::uint16_t command)
{
    OperationResult exchange = done(command);
    exchange.status = OperationResult::Status::NotConnected;
    return exchange;
}

OperationResult tooShort(std::uint16_t command, std::size_t length)
{
    OperationResult exchange = done(command);
    exchange.status = OperationResult::Status::ReportTooShort;
    exchange.reportLength = length;
    return exchange;
}

OperationResult withheld(std::uint16_t command)
{
    OperationResult exchange = done(command);
    exchange.status = OperationResult::Status::Withheld;
    return exchange;
}

} // namespace

FrameOutcome frameOutcome(const HidResult &sent, const HidDevice &joystick)
{
    if (sent)
        return FrameOutcome::Accepted;
    if (sent.status == HidStatus::TransferFailed && joystick.stillAttached())
        return FrameOutcome::Refused;
    return FrameOutcome::Unknown;
}

DeviceOperations::DeviceOperations(FrameBuffer &frame, JoystickConnection joystick, PauseFunction pause,
                                   std::optional<StickTurn::Wait> turnWait)
    : m_frame(frame)
    , m_joystick(joystick)
    , m_pause(std::move(pause))
    , m_turnWait(std::move(turnWait))
{
}

HidResult DeviceOperations::takeTurn()
{
    if (m_turn)
        return HidResult::ok();
    auto turn = m_turnWait ? std::make_unique<StickTurn>(m_joystick.device, *m_turnWait)
                           : std::make_unique<StickTurn>(m_joystick.device);
    if (!*turn)
        return turn->result();
    m_turn = std::move(turn);
    return HidResult::ok();
}

std::size_t DeviceOperations::blockReportLength() const
{
    if (!m_joystick.device)
        return 0;
    return m_joystick.device->featureTransferSize(kReportId, m_joystick.featureLength);
}

OperationResult DeviceOperations::sendHeld(std::uint16_t command, std::size_t needed, SettingsChange *change,
                                           const std::function<OperationResult()> &thenHeld)
{
    if (!m_joystick.device)
        return notConnected(command);
    if (const std::size_t length = blockReportLength(); length < needed)
        return tooShort(command, length);
    if (HidResult turn = takeTurn(); !turn)
        return failed(command, std::move(turn));
    if (change && !change->begin())
        return withheld(command);
    HidResult sent = m_joystick.device->SetFeature(m_frame.data(), m_joystick.featureLength);
    if (change)
        change->end(frameOutcome(sent, *m_joystick.device));
    if (!sent)
        return failed(command, std::move(sent));
    return thenHeld ? thenHeld() : done(command);
}

OperationResult DeviceOperations::shortCommand(std::uint16_t code, std::uint8_t group, SettingsChange *change)
{
    buildShortCommand(m_frame, code, group);
    return sendHeld(code, 0, change);
}

OperationResult DeviceOperations::prepare()
{
    // In the turn from before the pause: it is the joystick's gap after the
    // last frame, whichever program sent that.
    if (HidResult turn = takeTurn(); !turn)
        return failed(CmdPrepare, std::move(turn));
    m_pause(kPrepareDelayMs);
    return shortCommand(CmdPrepare, kGroup);
}

BlockReadResult DeviceOperations::readParamBlock()
{
    BlockReadResult read;
    static_cast<OperationResult &>(read) = fetchParamBlock();
    if (read) {
        read.calibrated = replyIsCalibrated(m_frame);
        read.table = replyTable(m_frame);
    }
    return read;
}

OperationResult DeviceOperations::fetchParamBlock()
{
    buildReadRequest(m_frame);
    return sendHeld(CmdReadParam, kBlockLength, {}, [this] {
        m_pause(kReplyDelayMs);
        HidResult fetched = m_joystick.device->GetFeature(m_frame.data(), m_joystick.featureLength);
        if (!fetched)
            return failed(CmdReadParam, std::move(fetched));
        if (fetched.transferred < kBlockLength) {
            const std::size_t got = fetched.transferred;
            const std::string why =
                // TRANSLATORS: %2 is how many bytes the parameter block
                // takes. English says "bytes" for a reply of 1 too.
                translatedCount("the reply has %1 bytes, too short for the parameter block (%2)",
                                "the reply has %1 bytes, too short for the parameter block (%2)", got);
            return failed(CmdReadParam, HidResult::failure(HidStatus::TransferFailed,
                                                           withArguments(why, {std::to_string(fetched.transferred),
                                                                               std::to_string(kBlockLength)})));
        }
        return done(CmdReadParam);
    });
}

OperationResult DeviceOperations::writeParamBlock(const ParamTable &table, SettingsChange *change)
{
    buildWriteFrame(m_frame, table);
    return sendHeld(CmdWriteParam, kBlockLength, change);
}

OperationResult DeviceOperations::bootloader()
{
    // The settle belongs to the sequence: the joystick is on its way to the
    // bootloader, and a frame now would reach it half-way.
    if (HidResult turn = takeTurn(); !turn)
        return failed(CmdPrepare, std::move(turn));
    OperationResult first = prepare();
    if (first.status == OperationResult::Status::NotConnected)
        return first;
    m_pause(kBootCommandGapMs);
    OperationResult boot1 = shortCommand(CmdBoot1, kGroup);
    m_pause(kBootCommandGapMs);
    OperationResult boot2 = shortCommand(CmdBoot2, kGroup);
    m_pause(kBootSettleMs);
    // Every command goes out whatever became of the one before, as the
    // joystick expects the whole sequence; the first failure is what counts.
    for (OperationResult *exchange : {&first, &boot1, &boot2}) {
        if (!*exchange)
            return std::move(*exchange);
    }
    return boot2;
}

bool bootloaderLossAwaitsDeparture(const OperationResult &sequence)
{
    // bootloader() reports the first failure, so a failed CmdBoot2 means
    // the prepare command and CmdBoot1 went through.
    return sequence.status == OperationResult::Status::Failed && sequence.command == CmdBoot2;
}

OperationResult settleBootloaderSequence(const OperationResult &sequence, bool joystickStillConnected)
{
    if (bootloaderLossAwaitsDeparture(sequence) && !joystickStillConnected)
        return done(sequence.command);
    return sequence;
}
