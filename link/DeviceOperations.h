#pragma once

// The frames behind everything a user can ask of the joystick, and the
// pauses it needs between them. The window and qorvanectl run the same
// sequences through this class, so both send the same bytes.

#include "FrameFormat.h"
#include "HidResult.h"
#include "JoystickConnection.h"
#include "ParamBlock.h"
#include "Pause.h"
#include "SettingsChange.h"
#include "SteadyClock.h"
#include "StickTurn.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The pauses, in milliseconds.
inline constexpr int kPrepareDelayMs = 5;    // before the prepare command
inline constexpr int kReplyDelayMs = 10;     // the joystick needs it to prepare its reply
inline constexpr int kBootCommandGapMs = 10; // before each bootloader command
inline constexpr int kBootSettleMs = 2000;   // after the bootloader pair

// What became of one operation.
struct OperationResult {
    enum class Status {
        Done,
        NotConnected,   // no joystick: nothing was sent
        ReportTooShort, // report 0x59 cannot carry the parameter block: nothing was sent
        Failed,         // a transfer failed, or there was no turn on the joystick (HidStatus::Busy,
                        // nothing sent); `failure` says which and why
        Withheld,       // the record of the change could not be begun: nothing was sent
    };
    Status status = Status::Done;
    HidResult failure;
    std::size_t reportLength = 0; // ReportTooShort: how long report 0x59 is
    std::uint16_t command = 0;    // the command code of the frame it was about

    explicit operator bool() const { return status == Status::Done; }
};

struct BlockReadResult : OperationResult {
    bool calibrated = false;
    ParamTable table{}; // row * kAxisSlots + slot, as on the wire
};

class DeviceOperations {
public:
    // Frames are built in `frame` and sent to `joystick.device` at
    // `joystick.featureLength`. The connection is fixed for the object's
    // life: a caller whose joystick comes and goes makes one for each
    // turn, from the joystick connected then.
    // Every operation runs in the object's turn on the joystick
    // (StickTurn.h), from its first transfer to its last, and one that
    // cannot have it sends nothing. The turn is waited for as `turnWait`
    // says; without one it is had only when the joystick is free (a window,
    // which waits for it from its event loop).
    DeviceOperations(FrameBuffer &frame, JoystickConnection joystick, PauseFunction pause,
                     std::optional<StickTurn::Wait> turnWait = StickTurn::Wait{});

    // The object's turn, taken at its first operation unless taken first
    // here, and kept until the object goes: the operations of a caller
    // whose sequence spans several (the read on connection: prepare, then
    // the block) run in one turn. Ok once the object has it; why not
    // otherwise, and a later call asks again.
    HidResult takeTurn();

    // Builds and ciphers a short command; sends it when a joystick is
    // connected. `change`, where given, records what the command changes
    // (the defaults): begun right before the frame, told how it went.
    OperationResult shortCommand(std::uint16_t code, std::uint8_t group = kGroup, SettingsChange *change = nullptr);

    // Pauses, then sends the prepare command if a joystick is connected:
    // NotConnected, with nothing sent, when none is.
    OperationResult prepare();

    // Sends the read request, waits for the joystick, fetches the reply and
    // decodes it. Nothing is decoded from a reply that does not cover the
    // whole block: half a table would show values the joystick does not
    // hold, and the next write would store them.
    BlockReadResult readParamBlock();

    // Builds the write frame from `table`; sends it whole or not at all,
    // recorded by `change` as shortCommand() says.
    OperationResult writeParamBlock(const ParamTable &table, SettingsChange *change = nullptr);

    // The prepare command, then the bootloader pair, with their pauses.
    // Stops at once, after the first pause, without a joystick.
    OperationResult bootloader();

    // The longest report 0x59 transfer the joystick's report allows.
    std::size_t blockReportLength() const;

private:
    // The request and its reply, left in the frame buffer.
    OperationResult fetchParamBlock();
    // Sends the frame built in the buffer as `command`, in the turn:
    // nothing without a joystick, nothing when report 0x59 is shorter
    // than `needed` bytes. `change` is begun with the joystick held, right
    // before the frame goes out, and told how it went. `thenHeld` carries
    // the sequence on in the turn; without it the sequence ends with the
    // frame.
    OperationResult sendHeld(std::uint16_t command, std::size_t needed, SettingsChange *change = nullptr,
                             const std::function<OperationResult()> &thenHeld = {});

    FrameBuffer &m_frame;
    JoystickConnection m_joystick;
    PauseFunction m_pause;
    std::optional<StickTurn::Wait> m_turnWait;
    std::unique_ptr<StickTurn> m_turn; // once had
};

// How a frame went that changes the joystick's settings, from the result
// of its transfer: only a joystick still attached after an error has
// surely refused it. One that left may have taken the frame first, as a
// stick can, whatever error the system reports for the transfer.
FrameOutcome frameOutcome(const HidResult &sent, const HidDevice &joystick);

// A joystick restarts into its bootloader as soon as it has the last
// command, and may do so before the system has seen that transfer through:
// leaving the bus is then its answer. Only that loss can be such an answer;
// a failure anywhere earlier means the joystick never had the whole
// sequence, whether it is still there or not. The window and qorvanectl
// both settle a sequence by these two rules, each asking in its own way
// whether the same joystick is still connected.

// Whether the outcome of `sequence` (as bootloader() returned it) hangs on
// the joystick leaving: its last command was lost, the two before it went through.
bool bootloaderLossAwaitsDeparture(const OperationResult &sequence);

// What the sequence came to: done when it went through, or when its last
// command was lost and the joystick has left; otherwise its failure.
OperationResult settleBootloaderSequence(const OperationResult &sequence, bool joystickStillConnected);
