#include "FrameFormat.h"
#include "FrameTestSupport.h"
#include "ShortCommand.h"

#include <QByteArray>
#include <QTest>

#include <algorithm>
#include <cstdint>

class TestShortCommand : public QObject {
    Q_OBJECT

private slots:
    void frameMatchesReference_data();
    void frameMatchesReference();
    void decipheringRecoversZeroPayload_data();
    void decipheringRecoversZeroPayload();
};

namespace {

QByteArray plainHeader(int code, int group)
{
    return QByteArray::fromHex("59a5") + char(group) + char(code & 0xFF) + char(code >> 8);
}

// The reference frames were produced outside this code base, in two independent
// ways that agree byte for byte: a textbook RC4 in a few lines of Python keyed
// with the four header bytes, and `openssl enc -rc4 -provider legacy
// -provider default -nosalt` over 120 zero bytes. openssl pads -K to 16 bytes,
// so it was given the 4-byte key repeated four times, which schedules exactly
// like the 4-byte key because 4 and 16 both divide 256. Each frame is the plain
// header, the 120 ciphered bytes and three plain zero bytes.
void addReferenceRows()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("group");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("prepare")
        << int(CmdPrepare) << int(kGroup)
        << QByteArray::fromHex(
               "59a51a10009def0728368ff86b7074fbfed286e6a63731da0b72b3f208b5a9f9e688f03253e17a12622b1e66"
               "253e71df206b98d9e58ae91563c67ed91d79f35d00c58d5f4905e3e7d7b9d959c223bf31cfd91ea83d59a258"
               "6fc0d49d98bdf69bb0081fe431d4ab2cbf4f589f140ff202d0915a4d4f747e6c5961ceb13d000000");
    QTest::newRow("defaults")
        << int(CmdDefaults) << int(kGroup)
        << QByteArray::fromHex(
               "59a51a1300f10bf4a16ddfbf30ea2bf9d16bc97d3f20dcd6849c8392cd652762582fff4c5275177565c197c4"
               "2c67870c58ce9a5d42bc31e3b36876e72ebe5295f984c34148426f6a7a077918cf1bfaca4118633bc783ed8b"
               "1bfa8d0ad9419f68e08fb2fb1b952d37750b1a19d31f03f6a4b315c4691ac6ba3e76347330000000");
    QTest::newRow("boot 1")
        << int(CmdBoot1) << int(kGroup)
        << QByteArray::fromHex(
               "59a51a1c00c4a267059d168bb7fb1d6717ab2a64f91f1b648b0fa80f94999cd0d9a8fb3278ec32995ada3b6d"
               "020d5eb9a6da7b0d488ba40379725663ea0ae0922599bc0c75a0824fe9ac7d8e16e2fbf94c1e4e482730fbb3"
               "67d3f18392fc13259d3cb5fa85473a3726955637b3f8ef6dfa1fa487757533a78b765910ac000000");
    QTest::newRow("boot 2")
        << int(CmdBoot2) << int(kGroup)
        << QByteArray::fromHex(
               "59a51a5800794cd0dafde3ed54c2090ad2efa64273397eae4013918583a706156dbb747630314658c888ceae"
               "a6dc9e427598e625472569bd2c011f89d38ac159092d995e6501599f049fec2b7eceab5ec12bb0ebd186503b"
               "ffe50e6c15571ef07cb4e7ba5c26c918a73c01628ee3d2d76c89e67b124f8f34ddd092f280000000");
    // Group and both code bytes feed the key, so a builder that ignored any of them shows here.
    QTest::newRow("other group, high code byte")
        << 0x1234 << 0x2B
        << QByteArray::fromHex(
               "59a52b3412c88e8722248f8d8b6ca48238ff4a01380652b6b8bf1b2e3ae8defd73f390a9d14e558a2c838052"
               "d109e01ab6546dd8ef4ecda20a9cd4c91ae99ae49c0193c4b3c25646c5e65bfad563b800fb2e9561ad1f9a0b"
               "57811d0762dfad225f89a066c80292db52d2db8b01659bd4e02b6c6c0a4423ba97a0f0705f000000");
}

} // namespace

void TestShortCommand::frameMatchesReference_data()
{
    addReferenceRows();
}

// Built over leftovers, and built again over itself, the frame is the same; the
// buffer beyond the frame keeps what it held.
void TestShortCommand::frameMatchesReference()
{
    QFETCH(int, code);
    QFETCH(int, group);
    QFETCH(QByteArray, expected);
    QCOMPARE(expected.size(), int(kFrameSize));

    FrameBuffer buf = filledBuffer(kLeftover);
    for (int build = 0; build < 2; ++build) {
        buildShortCommand(buf, static_cast<std::uint16_t>(code), static_cast<std::uint8_t>(group));
        QCOMPARE(frameBytes(buf).toHex(), expected.toHex());
        QVERIFY(std::all_of(buf.begin() + kFrameSize, buf.end(), [](std::uint8_t b) { return b == kLeftover; }));
    }
}

void TestShortCommand::decipheringRecoversZeroPayload_data()
{
    addReferenceRows();
}

// What the joystick does on receipt: RC4 over bytes 5..124 keyed by bytes 1..4
// as received, which must give back the plain header followed by zeros.
void TestShortCommand::decipheringRecoversZeroPayload()
{
    QFETCH(int, code);
    QFETCH(int, group);

    FrameBuffer buf = filledBuffer(kLeftover);
    buildShortCommand(buf, static_cast<std::uint16_t>(code), static_cast<std::uint8_t>(group));
    applyFrameCipher(buf);

    QByteArray plain = plainHeader(code, group);
    plain.append(int(kFrameSize) - plain.size(), '\0');
    QCOMPARE(frameBytes(buf).toHex(), plain.toHex());
}

QTEST_GUILESS_MAIN(TestShortCommand)
#include "tst_shortcommand.moc"
