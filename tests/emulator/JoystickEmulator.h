#pragma once

// A model of the joystick's side of the feature-report protocol, for tests
// and for the uhid front-end that lets the program run without hardware.
//
// It is written from the wire format alone and shares no frame builder with
// the program, so a builder that puts a byte in the wrong place is caught
// here instead of being echoed back by the same mistake. Only the RC4
// primitive is shared.
//
// The model knows nothing about a transport: it is handed each SET_FEATURE
// and asked for each GET_FEATURE as raw bytes (byte 0 the report ID), and
// says when it leaves the bus so that the transport can unplug it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class JoystickEmulator {
public:
    static constexpr std::size_t kTableSize = 24;
    using ParamTable = std::array<std::uint8_t, kTableSize>; // row * 8 + slot
    static constexpr std::uint8_t kFlagCalibrated = 0x01;

    // Command codes as the joystick knows them.
    enum Code : std::uint16_t {
        Prepare = 0x0010,
        WriteParam = 0x0011,
        ReadParam = 0x0012,
        Defaults = 0x0013,
        Boot1 = 0x001C,
        Boot2 = 0x0058,
    };

    struct ParamBlock {
        ParamTable table{};
        std::uint8_t flags = 0;
        bool operator==(const ParamBlock &) const = default;
    };

    // What the device presents on the bus.
    struct Identity {
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        std::string name;
    };

    // 0x5606 XOR 0xA534 is 0xF332, one of the two codes the program accepts.
    static Identity joystickIdentity();
    // After the bootloader pair the device re-enumerates as 0x5608, whose
    // masked code (0xF33C) the program rejects, as it must.
    static Identity bootloaderIdentity();
    // Plausible factory values: small dead zones, resolution around 10,
    // calibrated. Every slot differs from its neighbours in at least one row
    // so that a transposed row or slot shows.
    static ParamBlock defaultBlock();
    // A user's settings: every slot unlike its neighbours and unlike the
    // factory values, and one dead zone at the top of its range, so that a
    // transposed row or slot, or a read of the defaults, shows. Slot 3 has
    // no editors in the window but is carried all the same.
    static ParamBlock userBlock();

    enum class Mode {
        Joystick,   // answers the protocol
        Bootloader, // left after the bootloader pair; refuses every transfer
        Gone,       // vanished from the bus
    };

    enum class Direction { Set, Get };

    enum class Status {
        Ok,
        Refused, // the device stalled the request
        Gone,    // the device is no longer there
    };

    struct TransferResult {
        Status status = Status::Ok;
        std::size_t bytes = 0; // bytes moved; less than asked for a short answer
    };

    // Ways to misbehave, each taking effect on the next transfer it concerns.
    enum class Fault {
        RefuseSet,         // the next SET_FEATURE is refused and not acted on
        RefuseGet,         // the next GET_FEATURE is refused
        ShortReply,        // the next GET_FEATURE moves only shortReplyBytes
        WrongHeader,       // the next reply carries a different marker and code
        VanishBeforeReply, // the next read request is taken, then the device leaves
    };
    static constexpr int kAlways = -1;

    // The feature reports its report descriptor declares. A length counts
    // the report ID byte, as hidraw's buffers do.
    struct FeatureReport {
        std::uint8_t id = 0;
        std::size_t length = 0;
        bool operator==(const FeatureReport &) const = default;
    };
    static constexpr FeatureReport kFrameReport{0x59, 1 + 128}; // carries every frame
    // Real configuration devices often carry more than one feature report;
    // this one is longer than the frame report and holds whatever was last
    // set, and the program has no business with it.
    static constexpr FeatureReport kLongReport{0x5A, 1 + 200};

    struct Options {
        ParamBlock initial = defaultBlock();
        ParamBlock defaults = defaultBlock();
        Identity joystick = joystickIdentity();
        Identity bootloader = bootloaderIdentity();
        std::size_t shortReplyBytes = 16; // cuts the table short
        bool longReport = false;          // declares kLongReport beside kFrameReport
        // Stalls every transfer whose length is not its report's own, as a
        // device does that checks the length of each SET_REPORT and
        // GET_REPORT. Otherwise it takes a longer SET and answers a GET with
        // as much of its report as fits.
        bool strictLengths = false;
        // The vanishAtOccurrence-th frame with this command code (0: none)
        // is lost as the device leaves the bus: the SET fails and the device
        // is gone, as a stick pulled out during that transfer.
        std::uint16_t vanishAtCommand = 0;
        int vanishAtOccurrence = 1;
        // That frame is acted on before the device leaves, as by a stick
        // that took it and lost its cable before the transfer came back.
        bool vanishingFrameTaken = false;
        // Every frame with this command code (0: none) is refused and not
        // acted on.
        std::uint16_t refusedCommand = 0;
    };

    // One transfer as the device saw it. A SET carries the frame as received,
    // with the ciphered range of a short command already deciphered; a GET
    // carries what the device returned.
    struct LoggedTransfer {
        std::int64_t timeMs = 0;
        Direction direction = Direction::Set;
        Status status = Status::Ok;
        std::uint16_t code = 0; // command code from the frame header, 0 if too short
        std::vector<std::uint8_t> bytes;
    };

    using Clock = std::function<std::int64_t()>;
    // Called once the device has left the bus: after the bootloader pair
    // (mode() is then Bootloader and identity() the bootloader's) or when it
    // vanishes (mode() is Gone). Runs at the end of the transfer that caused it.
    using DepartureHandler = std::function<void(Mode)>;

    JoystickEmulator();
    explicit JoystickEmulator(Options options);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The options, to misbehave differently from the next transfer on.
    Options &options() { return m_options; }
    // Plugged in again after it vanished: it answers as before, holding
    // what it held.
    void comeBack();
    void setDepartureHandler(DepartureHandler handler) { m_onDeparture = std::move(handler); }

    // Arms a fault for the next `times` transfers it concerns (kAlways: until cleared).
    void injectFault(Fault fault, int times = 1);
    void clearFaults();

    // In descriptor order, the frame report first.
    std::vector<FeatureReport> featureReports() const;
    // Report `id`'s declared length, 0 when the device declares no such feature report.
    std::size_t featureReportLength(std::uint8_t id) const;

    // The transport's entry points. `data[0]` is the report ID, for a GET
    // too (the report asked for); `size` counts it, and for a GET is what
    // the host asked for.
    TransferResult setFeature(const std::uint8_t *data, std::size_t size);
    TransferResult getFeature(std::uint8_t *data, std::size_t size);

    Mode mode() const { return m_mode; }
    const Identity &identity() const;
    const ParamBlock &block() const { return m_block; }
    void setBlock(const ParamBlock &block) { m_block = block; }
    const std::vector<LoggedTransfer> &transfers() const { return m_transfers; }
    // Command codes of the frames received (SETs of the frame report that
    // were not refused), in order.
    std::vector<std::uint16_t> receivedCodes() const;
    // Frames that broke the wire format: a short command whose payload does
    // not decipher to zeros, a wrong marker or group byte, an unknown code,
    // a frame that came between two that belong together ("interleaved")...
    const std::vector<std::string> &violations() const { return m_violations; }

private:
    struct ArmedFault {
        int remaining = 0;
    };

    bool lengthRefused(Direction direction, std::uint8_t id, std::size_t size);
    void checkNotInterleaved(std::uint16_t code);
    void handleFrame(const std::uint8_t *frame, std::size_t size, std::uint16_t code);
    void handleShortCommand(std::uint16_t code);
    void handleReadRequest(const std::uint8_t *frame, std::size_t size);
    void handleWriteFrame(const std::uint8_t *frame, std::size_t size);
    bool consumeFault(Fault fault);
    void leave(Mode mode);
    void violation(std::string what);
    std::int64_t now() const;

    Options m_options;
    ParamBlock m_block;
    Mode m_mode = Mode::Joystick;
    bool m_boot1Seen = false;
    bool m_awaitingFetch = false; // a read request was taken and its reply not yet fetched
    bool m_vanishAfterFrame = false;
    int m_framesBeforeVanishing = 0;          // of the vanishAtCommand code
    std::vector<std::uint8_t> m_pendingReply; // answer to the last read request
    std::vector<std::uint8_t> m_longReport;   // what was last set on kLongReport
    std::array<ArmedFault, 5> m_faults{};
    std::vector<LoggedTransfer> m_transfers;
    std::vector<std::string> m_violations;
    Clock m_clock;
    DepartureHandler m_onDeparture;
};
