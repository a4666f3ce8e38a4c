// The emulator is the oracle of the end-to-end tests, so what is checked here
// is what those tests lean on: that it tells a badly built frame from a good
// one, that it keeps and returns the block faithfully, that it leaves the bus
// only on the bootloader pair in order, and that each fault does what it says.

#include "JoystickEmulator.h"

#include "Rc4.h"

#include <QTest>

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
    return joystick.getFeature(reply.data(), reply.size());
}

} // namespace

Q_DECLARE_METATYPE(Frame)

class TestJoystickEmulator : public QObject {
    Q_OBJECT
private slots:
    void flagsMalformedFrames_data();
    void flagsMalformedFrames();
    void readsWritesAndRestoresTheBlock();
    void leavesForTheBootloaderOnlyOnThePairInOrder();
    void faults();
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
}

QTEST_GUILESS_MAIN(TestJoystickEmulator)
#include "tst_joystickemulator.moc"
