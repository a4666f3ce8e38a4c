// The emulator is the oracle of the end-to-end tests, so what is checked here
// is what those tests lean on: that it tells a badly built frame from a good
// one, that it keeps and returns the block faithfully, that it leaves the bus
// only on the bootloader pair in order, and that each fault does what it says.

#include "JoystickEmulator.h"

#include "Rc4.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using Frame = std::array<std::uint8_t, 129>; // the device's report length

// Frames built by hand from the wire format, independent of the program.
Frame header(std::uint16_t code)
{
    Frame frame{};
    frame[0] = 0x59;
    frame[1] = 0xA5;
    frame[2] = 0x1A;
    frame[3] = static_cast<std::uint8_t>(code & 0xFF);
    frame[4] = static_cast<std::uint8_t>(code >> 8);
    return frame;
}

Frame shortCommand(std::uint16_t code)
{
    Frame frame = header(code);
    RC4Crypt(frame.data() + 5, 120, frame.data() + 1, 4);
    return frame;
}

Frame readRequest()
{
    Frame frame = header(0x0012);
    frame[5] = 0x04;
    return frame;
}

Frame writeFrame(const JoystickEmulator::ParamTable &table)
{
    Frame frame = header(0x0011);
    frame[5] = 0x1B;
    std::copy(table.begin(), table.end(), frame.begin() + 6);
    return frame;
}

JoystickEmulator::ParamTable rampTable()
{
    JoystickEmulator::ParamTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(100 + i);
    return table;
}

JoystickEmulator::TransferResult send(JoystickEmulator &joystick, const Frame &frame)
{
    return joystick.setFeature(frame.data(), frame.size());
}

JoystickEmulator::TransferResult fetch(JoystickEmulator &joystick, Frame &reply)
{
    reply.fill(0);
    reply[0] = 0x59; // the report asked for, as hidraw takes it
    return joystick.getFeature(reply.data(), reply.size());
}

// A transfer of `size` bytes of report `id`: a read request for report 0x59
// (cut short or padded with zeros), a pattern for any other report.
std::vector<std::uint8_t> reportOf(std::uint8_t id, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0);
    if (id == 0x59) {
        const Frame request = readRequest();
        std::copy_n(request.begin(), std::min(size, request.size()), bytes.begin());
    } else {
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    if (size > 0)
        bytes[0] = id;
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Frame)
Q_DECLARE_METATYPE(JoystickEmulator::Direction)
Q_DECLARE_METATYPE(JoystickEmulator::Status)

class TestJoystickEmulator : public QObject {
    Q_OBJECT
private slots:
    void flagsMalformedFrames_data();
    void flagsMalformedFrames();
    void readsWritesAndRestoresTheBlock();
    void leavesForTheBootloaderOnlyOnThePairInOrder();
    void flagsInterleavedSequences();
    void faults();
    void declaresItsFeatureReports();
    void transferLengths_data();
    void transferLengths();
};

void TestJoystickEmulator::flagsMalformedFrames_data()
{
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<bool>("violation");

    QTest::newRow("prepare, ciphered") << shortCommand(0x0010) << false;
    QTest::newRow("defaults, ciphered") << shortCommand(0x0013) << false;
    QTest::newRow("read request") << readRequest() << false;
    QTest::newRow("write frame") << writeFrame(rampTable()) << false;

    QTest::newRow("prepare, not ciphered") << header(0x0010) << true;
    Frame wrongKey = header(0x0010);
    RC4Crypt(wrongKey.data() + 5, 120, wrongKey.data(), 4); // keyed from byte 0
    QTest::newRow("prepare, keyed with the report id") << wrongKey << true;
    Frame offByOne = header(0x0010);
    RC4Crypt(offByOne.data() + 6, 119, offByOne.data() + 1, 4);
    QTest::newRow("prepare, ciphered from byte 6") << offByOne << true;
    Frame identity = header(0x0010);
    identity[88] = 1;
    RC4Crypt(identity.data() + 5, 120, identity.data() + 1, 4);
    QTest::newRow("prepare, identity field set") << identity << true;
    Frame tail = shortCommand(0x0010);
    tail[127] = 1;
    QTest::newRow("prepare, byte 127 set") << tail << true;
    Frame ciphered = readRequest();
    RC4Crypt(ciphered.data() + 5, 120, ciphered.data() + 1, 4);
    QTest::newRow("read request, ciphered") << ciphered << true;
    Frame dirtyWrite = writeFrame(rampTable());
    dirtyWrite[30] = 1;
    QTest::newRow("write frame, byte 30 set") << dirtyWrite << true;
    Frame marker = readRequest();
    marker[1] = 0xA6;
    QTest::newRow("wrong marker") << marker << true;
    QTest::newRow("unknown code") << shortCommand(0x0014) << true;
    Frame afterFrame = shortCommand(0x0010);
    afterFrame[128] = 0x77; // beyond the frame: whatever the sender's buffer held
    QTest::newRow("byte after the frame") << afterFrame << false;
}

void TestJoystickEmulator::flagsMalformedFrames()
{
    QFETCH(Frame, frame);
    QFETCH(bool, violation);

    JoystickEmulator joystick;
    const auto before = joystick.block();
    QCOMPARE(send(joystick, frame).status, JoystickEmulator::Status::Ok);
    QCOMPARE(joystick.violations().empty(), !violation);
    if (violation)
        QCOMPARE(joystick.block(), before); // a bad frame is never acted on
}

void TestJoystickEmulator::readsWritesAndRestoresTheBlock()
{
    JoystickEmulator::Options options;
    options.initial.table = rampTable();
    options.initial.flags = 0xFE; // bit 0 clear: not calibrated
    JoystickEmulator joystick(options);
    std::int64_t clock = 1000;
    joystick.setClock([&clock] { return clock; });

    send(joystick, readRequest());
    clock += 10;
    Frame reply{};
    const auto got = fetch(joystick, reply);
    QCOMPARE(got.status, JoystickEmulator::Status::Ok);
    QCOMPARE(got.bytes, reply.size());
    const Frame request = readRequest();
    QVERIFY(std::equal(request.begin(), request.begin() + 5, reply.begin()));
    QCOMPARE(reply[5], 0xFE);
    QVERIFY(std::equal(options.initial.table.begin(), options.initial.table.end(), reply.begin() + 6));
    QVERIFY(std::all_of(reply.begin() + 30, reply.end(), [](std::uint8_t b) { return b == 0; }));
    // The reply is given once.
    QCOMPARE(fetch(joystick, reply).status, JoystickEmulator::Status::Refused);

    JoystickEmulator::ParamTable written = JoystickEmulator::defaultBlock().table;
    written[3] = 7; // slot 3, row 0: the hidden slot travels too
    send(joystick, writeFrame(written));
    QCOMPARE(joystick.block().table, written);
    QCOMPARE(joystick.block().flags, 0xFE);

    send(joystick, shortCommand(0x0013));
    QCOMPARE(joystick.block().table, options.defaults.table);

    QCOMPARE(joystick.receivedCodes(), (std::vector<std::uint16_t>{0x0012, 0x0011, 0x0013}));
    QCOMPARE(joystick.transfers().at(1).timeMs, 1010);
    QCOMPARE(joystick.violations().size(), 1u); // the second GET, which had no request
}

void TestJoystickEmulator::leavesForTheBootloaderOnlyOnThePairInOrder()
{
    JoystickEmulator joystick;
    std::vector<JoystickEmulator::Mode> departures;
    joystick.setDepartureHandler([&](JoystickEmulator::Mode mode) { departures.push_back(mode); });

    send(joystick, shortCommand(0x0058));
    send(joystick, shortCommand(0x001C));
    send(joystick, shortCommand(0x0010)); // breaks the pair
    send(joystick, shortCommand(0x0058));
    QVERIFY(departures.empty());
    QCOMPARE(joystick.mode(), JoystickEmulator::Mode::Joystick);

    send(joystick, shortCommand(0x0010));
    send(joystick, shortCommand(0x001C));
    send(joystick, shortCommand(0x0058));
    QCOMPARE(departures, std::vector{JoystickEmulator::Mode::Bootloader});
    QCOMPARE(joystick.identity().productId, 0x5608);
    QCOMPARE(static_cast<std::uint16_t>(joystick.identity().productId ^ 0xA534), 0xF33C);
    QCOMPARE(send(joystick, readRequest()).status, JoystickEmulator::Status::Refused);
}

// What a second program that does not take turns leaves behind: a frame
// between a read request and its fetch, or between the bootloader pair.
void TestJoystickEmulator::flagsInterleavedSequences()
{
    Frame reply{};
    {
        JoystickEmulator joystick;
        send(joystick, readRequest());
        fetch(joystick, reply);
        send(joystick, shortCommand(0x0010));
        send(joystick, shortCommand(0x001C));
        send(joystick, shortCommand(0x0058));
        QVERIFY(joystick.violations().empty());
    }
    {
        JoystickEmulator joystick;
        send(joystick, readRequest());
        send(joystick, writeFrame(rampTable()));
        fetch(joystick, reply);
        QCOMPARE(joystick.violations().size(), 1u);
        QVERIFY2(joystick.violations().front().starts_with("interleaved: frame 0x0011 between a read request"),
                 joystick.violations().front().c_str());
    }
    {
        JoystickEmulator joystick;
        send(joystick, shortCommand(0x001C));
        send(joystick, shortCommand(0x0013));
        QCOMPARE(joystick.violations().size(), 1u);
        QVERIFY(joystick.violations().front().starts_with("interleaved: frame 0x0013 between CmdBoot1"));
    }
}

void TestJoystickEmulator::faults()
{
    using Fault = JoystickEmulator::Fault;
    using Status = JoystickEmulator::Status;
    Frame reply{};

    JoystickEmulator refusing;
    refusing.injectFault(Fault::RefuseSet);
    QCOMPARE(send(refusing, writeFrame(rampTable())).status, Status::Refused);
    QCOMPARE(refusing.block(), JoystickEmulator::defaultBlock());
    QCOMPARE(send(refusing, writeFrame(rampTable())).status, Status::Ok); // once only
    refusing.injectFault(Fault::RefuseGet, JoystickEmulator::kAlways);
    send(refusing, readRequest());
    QCOMPARE(fetch(refusing, reply).status, Status::Refused);
    QCOMPARE(fetch(refusing, reply).status, Status::Refused);

    JoystickEmulator shortAnswer;
    shortAnswer.injectFault(Fault::ShortReply);
    send(shortAnswer, readRequest());
    QCOMPARE(fetch(shortAnswer, reply).bytes, 16u);

    JoystickEmulator otherHeader;
    otherHeader.injectFault(Fault::WrongHeader);
    send(otherHeader, readRequest());
    QCOMPARE(fetch(otherHeader, reply).status, Status::Ok);
    QVERIFY(reply[1] != 0xA5);
    QVERIFY(reply[3] != 0x12);
    QCOMPARE(reply[6], JoystickEmulator::defaultBlock().table[0]);

    JoystickEmulator vanishing;
    std::vector<JoystickEmulator::Mode> departures;
    vanishing.setDepartureHandler([&](JoystickEmulator::Mode mode) { departures.push_back(mode); });
    vanishing.injectFault(Fault::VanishBeforeReply);
    QCOMPARE(send(vanishing, readRequest()).status, Status::Ok);
    QCOMPARE(departures, std::vector{JoystickEmulator::Mode::Gone});
    QCOMPARE(fetch(vanishing, reply).status, Status::Gone);
    QCOMPARE(send(vanishing, readRequest()).status, Status::Gone);

    JoystickEmulator::Options leavingAtBoot1;
    leavingAtBoot1.vanishAtCommand = 0x001C;
    leavingAtBoot1.vanishAtOccurrence = 2;
    JoystickEmulator pulledOut(leavingAtBoot1);
    departures.clear();
    pulledOut.setDepartureHandler([&](JoystickEmulator::Mode mode) { departures.push_back(mode); });
    QCOMPARE(send(pulledOut, shortCommand(0x001C)).status, Status::Ok);
    QCOMPARE(send(pulledOut, shortCommand(0x0010)).status, Status::Ok);
    QVERIFY(departures.empty());
    QCOMPARE(send(pulledOut, shortCommand(0x001C)).status, Status::Gone);
    QCOMPARE(departures, std::vector{JoystickEmulator::Mode::Gone});
    QCOMPARE(pulledOut.receivedCodes(), (std::vector<std::uint16_t>{0x001C, 0x0010}));
    QCOMPARE(send(pulledOut, shortCommand(0x0058)).status, Status::Gone);
}

void TestJoystickEmulator::declaresItsFeatureReports()
{
    using Report = JoystickEmulator::FeatureReport;
    JoystickEmulator plain;
    QCOMPARE(plain.featureReports(), (std::vector<Report>{{0x59, 129}}));
    QCOMPARE(plain.featureReportLength(0x59), 129u);
    QCOMPARE(plain.featureReportLength(0x5A), 0u);

    JoystickEmulator::Options options;
    options.longReport = true;
    JoystickEmulator twoReports(options);
    QCOMPARE(twoReports.featureReports(), (std::vector<Report>{{0x59, 129}, {0x5A, 201}}));
    QCOMPARE(twoReports.featureReportLength(0x5A), 201u);
    QCOMPARE(twoReports.featureReportLength(0x00), 0u);

    // The longer report is a report like any other: it gives back what it was given.
    const std::vector<std::uint8_t> pattern = reportOf(0x5A, 201);
    QCOMPARE(twoReports.setFeature(pattern.data(), pattern.size()).status, JoystickEmulator::Status::Ok);
    std::vector<std::uint8_t> got(201, 0);
    got[0] = 0x5A;
    QCOMPARE(twoReports.getFeature(got.data(), got.size()).bytes, 201u);
    QCOMPARE(got, pattern);
    QVERIFY(twoReports.receivedCodes().empty());
    QCOMPARE(twoReports.block(), JoystickEmulator::defaultBlock());
}

// Each transfer runs on a fresh device; a GET has a read request before it,
// sent at report 0x59's own length.
void TestJoystickEmulator::transferLengths_data()
{
    using D = JoystickEmulator::Direction;
    using S = JoystickEmulator::Status;
    QTest::addColumn<bool>("longReport");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<D>("direction");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("size");
    QTest::addColumn<S>("status");
    QTest::addColumn<int>("bytes"); // moved, when not refused

    // A strict device with both reports: each at its own length only.
    QTest::newRow("strict: set 0x59 at 129") << true << true << D::Set << 0x59 << 129 << S::Ok << 129;
    QTest::newRow("strict: set 0x59 at 128") << true << true << D::Set << 0x59 << 128 << S::Refused << 0;
    QTest::newRow("strict: set 0x59 at 130") << true << true << D::Set << 0x59 << 130 << S::Refused << 0;
    QTest::newRow("strict: set 0x59 at the longest, 201") << true << true << D::Set << 0x59 << 201 << S::Refused << 0;
    QTest::newRow("strict: get 0x59 at 129") << true << true << D::Get << 0x59 << 129 << S::Ok << 129;
    QTest::newRow("strict: get 0x59 at 128") << true << true << D::Get << 0x59 << 128 << S::Refused << 0;
    QTest::newRow("strict: get 0x59 at the longest, 201") << true << true << D::Get << 0x59 << 201 << S::Refused << 0;
    QTest::newRow("strict: set 0x5A at 201") << true << true << D::Set << 0x5A << 201 << S::Ok << 201;
    QTest::newRow("strict: set 0x5A at 129") << true << true << D::Set << 0x5A << 129 << S::Refused << 0;
    QTest::newRow("strict: get 0x5A at 201") << true << true << D::Get << 0x5A << 201 << S::Ok << 201;
    QTest::newRow("strict: get 0x5A at 202") << true << true << D::Get << 0x5A << 202 << S::Refused << 0;
    QTest::newRow("strict, one report: set 0x59 at 129") << false << true << D::Set << 0x59 << 129 << S::Ok << 129;
    QTest::newRow("strict, one report: set 0x59 at 128") << false << true << D::Set << 0x59 << 128 << S::Refused << 0;

    // A tolerant device takes a longer SET and answers a GET with what fits.
    QTest::newRow("tolerant: set 0x59 at 201") << true << false << D::Set << 0x59 << 201 << S::Ok << 201;
    QTest::newRow("tolerant: get 0x59 at 201") << true << false << D::Get << 0x59 << 201 << S::Ok << 129;
    QTest::newRow("tolerant: get 0x59 at 100") << true << false << D::Get << 0x59 << 100 << S::Ok << 100;

    // A report the descriptor does not declare is stalled whatever its length.
    QTest::newRow("one report: set 0x5A at 201") << false << false << D::Set << 0x5A << 201 << S::Refused << 0;
    QTest::newRow("one report: get 0x5A at 201") << false << true << D::Get << 0x5A << 201 << S::Refused << 0;
    QTest::newRow("get report 0 at 129") << true << false << D::Get << 0x00 << 129 << S::Refused << 0;
}

void TestJoystickEmulator::transferLengths()
{
    using S = JoystickEmulator::Status;
    QFETCH(bool, longReport);
    QFETCH(bool, strict);
    QFETCH(JoystickEmulator::Direction, direction);
    QFETCH(int, id);
    QFETCH(int, size);
    QFETCH(S, status);
    QFETCH(int, bytes);

    JoystickEmulator::Options options;
    options.longReport = longReport;
    options.strictLengths = strict;
    JoystickEmulator joystick(options);
    const std::vector<std::uint8_t> request = reportOf(0x59, 129);
    std::vector<std::uint8_t> data = reportOf(static_cast<std::uint8_t>(id), static_cast<std::size_t>(size));

    JoystickEmulator::TransferResult result;
    if (direction == JoystickEmulator::Direction::Set) {
        result = joystick.setFeature(data.data(), data.size());
    } else {
        QCOMPARE(joystick.setFeature(request.data(), request.size()).status, S::Ok);
        std::fill(data.begin() + 1, data.end(), 0xEE); // what the host's buffer held
        result = joystick.getFeature(data.data(), data.size());
    }
    QCOMPARE(result.status, status);
    QCOMPARE(result.bytes, static_cast<std::size_t>(bytes));

    const bool frameReport = id == 0x59;
    // Only a frame that got through is acted on; every refusal, and any use
    // of the report the program has no business with, is the program's fault.
    QCOMPARE(joystick.violations().empty(), status == S::Ok && frameReport);
    if (direction == JoystickEmulator::Direction::Set) {
        const bool actedOn = status == S::Ok && frameReport;
        QCOMPARE(joystick.receivedCodes(), actedOn ? std::vector<std::uint16_t>{0x0012} : std::vector<std::uint16_t>{});
        return;
    }
    // A GET writes the bytes it moved and not one more.
    QVERIFY(std::all_of(data.begin() + std::max(bytes, 1), data.end(), [](std::uint8_t b) { return b == 0xEE; }));
    if (status == S::Ok && frameReport) {
        QVERIFY(std::equal(request.begin(), request.begin() + 5, data.begin()));
        QCOMPARE(data[6], JoystickEmulator::defaultBlock().table[0]);
    }
    if (status == S::Refused && frameReport) {
        // A stalled GET leaves the reply waiting for one at the right length.
        std::vector<std::uint8_t> again = reportOf(0x59, 129);
        QCOMPARE(joystick.getFeature(again.data(), again.size()).bytes, 129u);
        QCOMPARE(again[6], JoystickEmulator::defaultBlock().table[0]);
    }
}

QTEST_GUILESS_MAIN(TestJoystickEmulator)
#include "tst_joystickemulator.moc"
