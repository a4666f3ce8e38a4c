/*
 * Plays the device end of a feature-report exchange, recording each transfer and whatever breaks
 * the wire format. setFeature turns away what it must refuse, deciphers short commands, checks
 * their place in the sequence and passes the frame on by command code. A read request only
 * prepares a reply, which the next getFeature collects, so the two must come in that order. A
 * malformed frame becomes a violation and leaves the parameter block unchanged, yet the transfer
 * is still taken. Faults and options bend this path at fixed points, and leave() runs only after
 * the transfer is in the log.
 */
#include "JoystickEmulator.h"

#include "Rc4.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// The wire format as the joystick sees it. Deliberately spelled out here
// rather than taken from the program's headers (see the header comment).
constexpr std::size_t kFrameSize = 128;
constexpr std::size_t kReportId = 0;
constexpr std::size_t kMarker = 1;
constexpr std::size_t kGroup = 2;
constexpr std::size_t kCodeLow = 3;
constexpr std::size_t kCodeHigh = 4;
constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kSubcommand = 5; // flags byte in the reply
constexpr std::size_t kTable = 6;
constexpr std::size_t kTableEnd = kTable + JoystickEmulator::kTableSize;
constexpr std::size_t kCipherBegin = 5;
constexpr std::size_t kCipherEnd = 125; // bytes 5..124
constexpr std::size_t kKeyBegin = 1;
constexpr std::size_t kKeyLength = 4;
// The table starts at byte 6 and holds 24 bytes, so it fills bytes 6 to 29; a write frame must be
// zero from byte 30 on.
static_assert(kTableEnd == 30);
// The RC4 key is the header without the report ID: marker, group and both code bytes. It has to
// end where the ciphered range begins, because it must be readable before anything is deciphered.
static_assert(kKeyBegin + kKeyLength == kHeaderSize);

constexpr std::uint8_t kMarkerValue = 0xA5;
constexpr std::uint8_t kGroupValue = 0x1A;
constexpr std::uint8_t kReadSubcommand = 0x04;
constexpr std::uint8_t kWriteSubcommand = 0x1B;

constexpr std::uint8_t kReportIdValue = JoystickEmulator::kFrameReport.id;
constexpr std::size_t kReportLength = JoystickEmulator::kFrameReport.length;
static_assert(kReportLength == 1 + kFrameSize);

// Only these codes have their payload deciphered, and it must then be all zeros. Read and write
// frames travel in plain bytes, so a code's presence in this list decides how its bytes are
// interpreted.
bool isShortCommand(std::uint16_t code)
{
    using C = JoystickEmulator::Code;
    return code == C::Prepare || code == C::Defaults || code == C::Boot1 || code == C::Boot2;
}

// The width counts digits after the prefix: hex(0x1C, 4) gives 0x001C.
std::string hex(unsigned value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", width, value);
    return text;
}

// Position of the first non-zero byte from `begin` to the end of the frame
// (or of the transfer, if that is shorter), or npos. Only the frame itself
// must be clean: a longer report carries whatever the sender's buffer held
// after it.
constexpr std::size_t npos = static_cast<std::size_t>(-1);
std::size_t firstNonZero(const std::uint8_t *frame, std::size_t size, std::size_t begin)
{
    // A full report of 129 bytes is scanned up to index 127. If begin is not below the end, as
    // with a 5-byte short command and begin 5, the loop does not run and the result is npos.
    const std::size_t end = std::min(size, kFrameSize);
    for (std::size_t i = begin; i < end; ++i) {
        if (frame[i] != 0)
            return i;
    }
    return npos;
}

// The enumerators count from 0 and index m_faults directly, so a new fault needs a larger array;
// at() throws on an index outside it.
std::size_t faultIndex(JoystickEmulator::Fault fault)
{
    return static_cast<std::size_t>(fault);
}

} // namespace

JoystickEmulator::Identity JoystickEmulator::joystickIdentity()
{
    return {0x11C0, 0x5606, "Qorvane Test Joystick"};
}

JoystickEmulator::Identity JoystickEmulator::bootloaderIdentity()
{
    return {0x11C0, 0x5608, "Qorvane Test Joystick Bootloader"};
}

JoystickEmulator::ParamBlock JoystickEmulator::defaultBlock()
{
    ParamBlock block;
    block.table = {
        2,  2,  4, 0,  1,  1,  3,  3,  // low dead zone, tenths
        5,  5,  8, 0,  2,  2,  6,  6,  // high dead zone, tenths
        10, 10, 9, 10, 10, 10, 11, 11, // resolution
    };
    block.flags = kFlagCalibrated;
    return block;
}

JoystickEmulator::ParamBlock JoystickEmulator::userBlock()
{
    ParamBlock block;
    // The index is row * 8 + slot: the 250 at index 4 is row 0, slot 4, and means 25.0 in tenths.
    block.table = {
        23, 0,  17, 9,  250, 5,  12, 40, // low dead zone, tenths
        30, 31, 32, 17, 33,  34, 35, 36, // high dead zone, tenths
        8,  12, 11, 10, 9,   12, 8,  10, // resolution
    };
    block.flags = kFlagCalibrated;
    return block;
}

JoystickEmulator::JoystickEmulator()
    : JoystickEmulator(Options{})
{
}

// The block is copied from m_options, not from the parameter, which has been moved from by then.
// This relies on m_options being declared before m_block.
JoystickEmulator::JoystickEmulator(Options options)
    : m_options(std::move(options))
    , m_block(m_options.initial)
{
    // Byte 0 holds the report ID, so a GET that comes before any SET of this report still returns
    // a well-formed one, zero after the ID.
    if (m_options.longReport) {
        m_longReport.assign(kLongReport.length, 0);
        m_longReport[kReportId] = kLongReport.id;
    }
}

std::vector<JoystickEmulator::FeatureReport> JoystickEmulator::featureReports() const
{
    if (m_options.longReport)
        return {kFrameReport, kLongReport};
    return {kFrameReport};
}

std::size_t JoystickEmulator::featureReportLength(std::uint8_t id) const
{
    for (const FeatureReport &report : featureReports()) {
        if (report.id == id)
            return report.length;
    }
    return 0;
}

// A device that checks lengths stalls the request before it looks at the
// data; the program sent the wrong length, which is worth a violation too.
bool JoystickEmulator::lengthRefused(Direction direction, std::uint8_t id, std::size_t size)
{
    // Callers have already turned away undeclared IDs, so this is not 0. With strictLengths off,
    // other lengths pass and the callers clip their copies instead.
    const std::size_t declared = featureReportLength(id);
    if (!m_options.strictLengths || size == declared)
        return false;
    violation(std::string(direction == Direction::Set ? "SET_FEATURE" : "GET_FEATURE") + " of " + std::to_string(size)
              + " bytes for report " + hex(id, 2) + ", which is " + std::to_string(declared) + " bytes long: stalled");
    return true;
}

void JoystickEmulator::injectFault(Fault fault, int times)
{
    // Replaces the earlier count rather than adding to it; 0 disarms the fault.
    m_faults.at(faultIndex(fault)).remaining = times;
}

void JoystickEmulator::clearFaults()
{
    m_faults.fill({});
}

bool JoystickEmulator::consumeFault(Fault fault)
{
    // Zero means not armed, a positive count loses one per hit, and a negative one (kAlways) is
    // left alone and so keeps firing until it is cleared or replaced.
    ArmedFault &armed = m_faults.at(faultIndex(fault));
    if (armed.remaining == 0)
        return false;
    if (armed.remaining > 0)
        --armed.remaining;
    return true;
}

const JoystickEmulator::Identity &JoystickEmulator::identity() const
{
    // A device in mode Gone still reports the joystick's identity, the one it has again after
    // comeBack().
    return m_mode == Mode::Bootloader ? m_options.bootloader : m_options.joystick;
}

std::vector<std::uint16_t> JoystickEmulator::receivedCodes() const
{
    std::vector<std::uint16_t> codes;
    for (const LoggedTransfer &transfer : m_transfers) {
        // The empty check protects the index, since a logged transfer can have no bytes. Frames
        // that caused a violation but were taken are listed too; a frame lost or cut off by the
        // device vanishing has status Gone and is not.
        const bool frame = !transfer.bytes.empty() && transfer.bytes[kReportId] == kReportIdValue;
        if (transfer.direction == Direction::Set && transfer.status == Status::Ok && frame)
            codes.push_back(transfer.code);
    }
    return codes;
}

std::int64_t JoystickEmulator::now() const
{
    // An injected clock lets a test check gaps between commands without really waiting.
    if (m_clock)
        return m_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void JoystickEmulator::violation(std::string what)
{
    m_violations.push_back(std::move(what));
}

JoystickEmulator::TransferResult JoystickEmulator::setFeature(const std::uint8_t *data, std::size_t size)
{
    LoggedTransfer logged{now(), Direction::Set, Status::Ok, 0, {}};
    if (size > 0)
        logged.bytes.assign(data, data + size);
    // Little-endian: bytes 0x1C 0x00 give 0x001C. It is read before any check so that refused
    // frames are logged with their code as well.
    if (size >= kHeaderSize)
        logged.code = static_cast<std::uint16_t>(data[kCodeLow] | data[kCodeHigh] << 8);

    // Moves the entry into the log, so it must be called once, after the last use of `logged` or
    // its bytes. Bytes moved are all or nothing for a SET.
    const auto finish = [&](Status status) {
        logged.status = status;
        m_transfers.push_back(std::move(logged));
        return TransferResult{status, status == Status::Ok ? size : 0};
    };

    if (m_mode == Mode::Gone)
        return finish(Status::Gone);
    if (m_mode == Mode::Bootloader)
        return finish(Status::Refused);
    const std::uint8_t id = size > 0 ? data[kReportId] : 0;
    if (size == 0 || featureReportLength(id) == 0) {
        violation("SET_FEATURE of " + std::to_string(size) + " bytes for report " + hex(id, 2)
                  + ", which the device does not declare");
        return finish(Status::Refused);
    }
    if (lengthRefused(Direction::Set, id, size))
        return finish(Status::Refused);
    if (id == kLongReport.id) {
        violation("SET_FEATURE of report " + hex(id, 2) + ", which the program has no use for");
        std::copy_n(data, std::min(size, m_longReport.size()), m_longReport.begin());
        logged.code = 0; // it carries no frame
        return finish(Status::Ok);
    }
    // The steps below read the marker, group and key without further checks, so a whole header is
    // required here.
    if (size < kHeaderSize) {
        violation("SET_FEATURE of " + std::to_string(size) + " bytes is not a frame of report 0x59");
        return finish(Status::Refused);
    }
    // Refusal comes before the frame is counted, deciphered or checked for order, so it changes no
    // protocol state. An armed RefuseSet is used up first, even if refusedCommand would have
    // refused the frame anyway.
    if (consumeFault(Fault::RefuseSet) || (m_options.refusedCommand != 0 && logged.code == m_options.refusedCommand))
        return finish(Status::Refused);
    // The counter moves only for frames with the chosen code. With vanishAtOccurrence 2, the first
    // match makes it 1 and passes, the second makes it 2 and the device leaves; a third makes it
    // 3, so after comeBack() the device stays.
    const bool vanishing = m_options.vanishAtCommand != 0 && logged.code == m_options.vanishAtCommand
                           && ++m_framesBeforeVanishing == m_options.vanishAtOccurrence;
    if (vanishing && !m_options.vanishingFrameTaken) {
        TransferResult result = finish(Status::Gone);
        leave(Mode::Gone);
        return result;
    }

    std::vector<std::uint8_t> &frame = logged.bytes;
    if (isShortCommand(logged.code)) {
        // RC4 is its own inverse, so the same call deciphers, in place in the log entry. A full
        // frame has 120 ciphered bytes, 5 to 124; a shorter one is deciphered as far as it goes,
        // and bytes from 125 on must arrive as plain zeros.
        const std::size_t cipherEnd = std::min(kCipherEnd, frame.size());
        if (cipherEnd > kCipherBegin) {
            RC4Crypt(frame.data() + kCipherBegin, static_cast<std::int32_t>(cipherEnd - kCipherBegin),
                     frame.data() + kKeyBegin, static_cast<std::uint8_t>(kKeyLength));
        }
    }
    // Must run before handleFrame, which sets the flags tested here: in the other order a read
    // request would report itself as interleaved.
    checkNotInterleaved(logged.code);
    handleFrame(frame.data(), frame.size(), logged.code);
    TransferResult result = finish(vanishing ? Status::Gone : Status::Ok);

    // Leaving comes after finish() so that the departure handler finds the transfer in the log.
    // Vanishing wins over the bootloader: a Boot2 that is also the vanishing frame ends in Gone.
    if (m_vanishAfterFrame || vanishing) {
        m_vanishAfterFrame = false;
        leave(Mode::Gone);
    } else if (m_mode == Mode::Bootloader) {
        leave(Mode::Bootloader);
    }
    return result;
}

void JoystickEmulator::checkNotInterleaved(std::uint16_t code)
{
    // Two programs that do not take turns show here: a frame of any kind
    // between a read request and the fetch of its reply, or between the two
    // bootloader commands.
    if (m_awaitingFetch)
        violation("interleaved: frame " + hex(code, 4) + " between a read request and the fetch of its reply");
    else if (m_boot1Seen && code != Boot2)
        violation("interleaved: frame " + hex(code, 4) + " between CmdBoot1 and CmdBoot2");
    // Cleared so that one unfetched request is reported once. The prepared reply itself is kept
    // and can still be fetched.
    m_awaitingFetch = false;
}

void JoystickEmulator::handleFrame(const std::uint8_t *frame, std::size_t size, std::uint16_t code)
{
    if (frame[kMarker] != kMarkerValue || frame[kGroup] != kGroupValue) {
        violation("frame " + hex(code, 4) + " has marker " + hex(frame[kMarker], 2) + " and group "
                  + hex(frame[kGroup], 2) + ", expected 0xA5 and 0x1A");
        return;
    }
    if (isShortCommand(code)) {
        const std::size_t dirty = firstNonZero(frame, size, kCipherBegin);
        if (dirty != npos) {
            violation("short command " + hex(code, 4) + " deciphers to a non-zero byte at " + std::to_string(dirty));
            return;
        }
        handleShortCommand(code);
        return;
    }

    // Read, write and unknown codes all break a bootloader pair that has begun.
    m_boot1Seen = false;
    if (code == ReadParam)
        handleReadRequest(frame, size);
    else if (code == WriteParam)
        handleWriteFrame(frame, size);
    else
        violation("unknown command code " + hex(code, 4));
}

void JoystickEmulator::handleShortCommand(std::uint16_t code)
{
    // Remembered and then cleared, so Boot2 works only if Boot1 was the last short command
    // handled. Boot1, Prepare, Boot2 fails; Boot1, Boot1, Boot2 is reported as interleaved but
    // still reaches the bootloader.
    const bool boot1Before = m_boot1Seen;
    m_boot1Seen = false;
    switch (code) {
    case Prepare:
        break;
    case Defaults:
        // Only the table is restored; the calibration flag stays as it was.
        m_block.table = m_options.defaults.table;
        break;
    case Boot1:
        m_boot1Seen = true;
        break;
    case Boot2:
        if (boot1Before)
            m_mode = Mode::Bootloader; // announced once the transfer has completed
        else
            violation("CmdBoot2 without CmdBoot1 right before it");
        break;
    default:
        break;
    }
}

void JoystickEmulator::handleReadRequest(const std::uint8_t *frame, std::size_t size)
{
    // The size is tested first because a frame of just 5 bytes has no byte 5.
    if (size <= kSubcommand || frame[kSubcommand] != kReadSubcommand) {
        violation("read request without 0x04 in byte 5");
        return;
    }
    const std::size_t dirty = firstNonZero(frame, size, kSubcommand + 1);
    if (dirty != npos) {
        violation("read request has a non-zero byte at " + std::to_string(dirty));
        return;
    }
    // Used up only by a well-formed read request. The SET still returns Ok and the device leaves
    // afterwards, so the host first notices at the fetch.
    if (consumeFault(Fault::VanishBeforeReply)) {
        m_vanishAfterFrame = true;
        return;
    }

    m_awaitingFetch = true;
    // The reply is a snapshot: it replaces one not yet fetched, and later changes to the block do
    // not reach it. It repeats the request's header, then carries the flags in byte 5, the table
    // in 6 to 29 and zeros after that.
    m_pendingReply.assign(kReportLength, 0);
    std::copy(frame, frame + kHeaderSize, m_pendingReply.begin());
    m_pendingReply[kSubcommand] = m_block.flags;
    std::copy(m_block.table.begin(), m_block.table.end(), m_pendingReply.begin() + kTable);
}

void JoystickEmulator::handleWriteFrame(const std::uint8_t *frame, std::size_t size)
{
    if (size < kTableEnd) {
        violation("write frame of " + std::to_string(size) + " bytes cannot carry the table");
        return;
    }
    if (frame[kSubcommand] != kWriteSubcommand) {
        violation("write frame without 0x1B in byte 5");
        return;
    }
    const std::size_t dirty = firstNonZero(frame, size, kTableEnd);
    if (dirty != npos) {
        violation("write frame has a non-zero byte at " + std::to_string(dirty));
        return;
    }
    // Reached only when every check has passed, so a bad frame never stores part of a table. The
    // flags are not writable this way.
    std::copy(frame + kTable, frame + kTableEnd, m_block.table.begin());
}

JoystickEmulator::TransferResult JoystickEmulator::getFeature(std::uint8_t *data, std::size_t size)
{
    LoggedTransfer logged{now(), Direction::Get, Status::Ok, 0, {}};
    // Logs what is in the caller's buffer, so the reply must be copied there before this is
    // called.
    const auto finish = [&](Status status, std::size_t bytes) {
        logged.status = status;
        logged.bytes.assign(data, data + bytes);
        m_transfers.push_back(std::move(logged));
        return TransferResult{status, bytes};
    };

    if (m_mode == Mode::Gone)
        return finish(Status::Gone, 0);
    if (m_mode == Mode::Bootloader)
        return finish(Status::Refused, 0);
    m_awaitingFetch = false; // whatever becomes of it, the fetch has come
    const std::uint8_t id = size > 0 ? data[kReportId] : 0;
    if (size == 0 || featureReportLength(id) == 0) {
        violation("GET_FEATURE of " + std::to_string(size) + " bytes for report " + hex(id, 2)
                  + ", which the device does not declare");
        return finish(Status::Refused, 0);
    }
    if (lengthRefused(Direction::Get, id, size))
        return finish(Status::Refused, 0);
    if (id == kLongReport.id) {
        violation("GET_FEATURE of report " + hex(id, 2) + ", which the program has no use for");
        const std::size_t bytes = std::min(size, m_longReport.size());
        std::copy_n(m_longReport.begin(), bytes, data);
        return finish(Status::Ok, bytes);
    }
    // Refused before the reply is taken, so the same reply can still be fetched by another GET.
    if (consumeFault(Fault::RefuseGet))
        return finish(Status::Refused, 0);
    if (m_pendingReply.empty()) {
        violation("GET_FEATURE without a read request before it");
        return finish(Status::Refused, 0);
    }

    std::vector<std::uint8_t> reply;
    // Swapping empties the pending reply: each read request answers one fetch, and a second GET is
    // a violation.
    reply.swap(m_pendingReply);
    // For a read reply the marker 0xA5 becomes 0x5A and the code 0x0012 becomes 0x0013, while
    // flags and table stay correct, so only a check of the header can notice.
    if (consumeFault(Fault::WrongHeader)) {
        reply[kMarker] = static_cast<std::uint8_t>(~kMarkerValue);
        reply[kCodeLow] = static_cast<std::uint8_t>(reply[kCodeLow] ^ 0x01);
    }
    std::size_t bytes = std::min(size, reply.size());
    // Can strike the same fetch as WrongHeader. With the default 16 bytes the host gets the
    // header, the flags and table entries 0 to 9, that is row 0 and two slots of row 1.
    if (consumeFault(Fault::ShortReply))
        bytes = std::min(bytes, m_options.shortReplyBytes);
    std::copy_n(reply.begin(), bytes, data);
    // Both code bytes must have been delivered; otherwise the log keeps code 0.
    if (bytes > kCodeHigh)
        logged.code = static_cast<std::uint16_t>(data[kCodeLow] | data[kCodeHigh] << 8);
    return finish(Status::Ok, bytes);
}

void JoystickEmulator::comeBack()
{
    // A device in its bootloader is not brought back by this. Block, log, violations and armed
    // faults are left as they were.
    if (m_mode == Mode::Gone)
        m_mode = Mode::Joystick;
}

void JoystickEmulator::leave(Mode mode)
{
    m_mode = mode;
    // Half-finished exchanges do not survive a departure, so a device that comes back needs a new
    // read request and a new Boot1. The handler runs last and sees the new mode and cleared state.
    m_pendingReply.clear();
    m_awaitingFetch = false;
    m_boot1Seen = false;
    if (m_onDeparture)
        m_onDeparture(mode);
}
