#include "FrameFormat.h"
#include "FrameTestSupport.h"
#include "ParamBlock.h"

#include <QByteArray>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

class TestParamBlock : public QObject {
    Q_OBJECT

private slots:
    void readRequestOnWire();
    void writeFrameOnWire();
    void replyTableIgnoresHeaderAndTail();
    void calibrationFlag_data();
    void calibrationFlag();
    void readThenWriteEveryByte_data();
    void readThenWriteEveryByte();
    void valueToByte_data();
    void valueToByte();
};

namespace {

QByteArray zeroPadded(QByteArray bytes)
{
    bytes.append(int(kFrameSize) - bytes.size(), '\0');
    return bytes;
}

bool tailUntouched(const FrameBuffer &buf)
{
    return std::all_of(buf.begin() + kFrameSize, buf.end(), [](std::uint8_t b) { return b == kLeftover; });
}

// 24 bytes that differ from each other and from zero, so a byte in the wrong
// place or a missing one shows.
const QByteArray kTableBytes = QByteArray::fromHex("a0a1a2a3a4a5a6a7"   // row 0, slots 0..7
                                                   "b0b1b2b3b4b5b6b7"   // row 1
                                                   "c0c1c2c3c4c5c6c7"); // row 2

ParamTable sampleTable()
{
    ParamTable table;
    std::copy(kTableBytes.begin(), kTableBytes.end(), table.begin());
    return table;
}

// What the grid's editors do with a value they are given: limit it to the
// row's range (0.0..25.0 for the dead zones, 8..12 for the resolution).
long double editorLimit(int row, long double value)
{
    if (row == kRowResolution)
        return std::clamp(value, 8.0L, 12.0L);
    return std::clamp(value, 0.0L, 25.0L);
}

} // namespace

void TestParamBlock::readRequestOnWire()
{
    FrameBuffer buf = filledBuffer(kLeftover);
    buildReadRequest(buf);
    QCOMPARE(frameBytes(buf).toHex(), zeroPadded(QByteArray::fromHex("59a51a120004")).toHex());
    QVERIFY(tailUntouched(buf));
}

void TestParamBlock::writeFrameOnWire()
{
    FrameBuffer buf = filledBuffer(kLeftover);
    buildWriteFrame(buf, sampleTable());
    QCOMPARE(frameBytes(buf).toHex(), zeroPadded(QByteArray::fromHex("59a51a11001b") + kTableBytes).toHex());
    QVERIFY(tailUntouched(buf));
}

// The device need not echo the request's header, and a long reply carries
// bytes past the table: neither may leak into the table.
void TestParamBlock::replyTableIgnoresHeaderAndTail()
{
    FrameBuffer buf = filledBuffer(kLeftover);
    const QByteArray reply = QByteArray::fromHex("0000000000ff") + kTableBytes;
    std::copy(reply.begin(), reply.end(), buf.begin());

    const ParamTable table = replyTable(buf);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(table.data()), int(table.size())).toHex(), kTableBytes.toHex());

    // Slot 3 has no visible editor but travels like the others, at 9, 17 and 25.
    QCOMPARE(tableOffset(0, 3), std::size_t{9});
    QCOMPARE(tableOffset(1, 3), std::size_t{17});
    QCOMPARE(tableOffset(2, 3), std::size_t{25});
    QCOMPARE(int(table[tableIndex(kRowResolution, 3)]), 0xC3);
}

void TestParamBlock::calibrationFlag_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("calibrated");

    QTest::newRow("bit 0 alone") << 0x01 << true;
    QTest::newRow("all bits") << 0xFF << true;
    QTest::newRow("none") << 0x00 << false;
    QTest::newRow("read request left in place") << int(kReadParamArgument) << false;
    QTest::newRow("all but bit 0") << 0xFE << false;
}

void TestParamBlock::calibrationFlag()
{
    QFETCH(int, flags);
    QFETCH(bool, calibrated);

    FrameBuffer buf = filledBuffer(kLeftover);
    buf[kReplyFlagsOffset] = static_cast<std::uint8_t>(flags);
    QCOMPARE(replyIsCalibrated(buf), calibrated);
}

// Every byte of every row, read into an editor and written back from it.
// Bytes within the editor ranges come back unchanged; others come back as
// the nearest bound. The editors keep a double, so the write is checked both
// from the extended value and from that value rounded to double.
void TestParamBlock::readThenWriteEveryByte_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("byte");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("written");

    const char *const rowNames[] = {"DZ Low", "DZ High", "Resolution"};
    for (int row = 0; row < kParamRows; ++row) {
        for (int byte = 0; byte <= UINT8_MAX; ++byte) {
            const int written = row == kRowResolution ? std::clamp(byte, 8, 12) : std::min(byte, 250);
            const double shown = row == kRowResolution ? written : written / 10.0;
            QTest::addRow("%s %d", rowNames[row], byte) << row << byte << shown << written;
        }
    }
}

void TestParamBlock::readThenWriteEveryByte()
{
    QFETCH(int, row);
    QFETCH(int, byte);
    QFETCH(double, shown);
    QFETCH(int, written);

    const long double value = editorLimit(row, byteToValue(row, static_cast<std::uint8_t>(byte)));
    QVERIFY2(std::fabs(value - shown) < 1e-12L, qPrintable(QString::number(double(value), 'g', 17)));

    QCOMPARE(int(::valueToByte(row, value)), written);
    QCOMPARE(int(::valueToByte(row, static_cast<double>(value))), written);
}

void TestParamBlock::valueToByte_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");

    double stepped = 0.0;
    for (int step = 0; step < 3; ++step)
        stepped += 0.1; // three clicks of the spin button: 0.30000000000000004

    QTest::newRow("half rounds up") << kRowDeadZoneLow << 2.25 << 23;
    QTest::newRow("below half rounds down") << kRowDeadZoneLow << 2.24 << 22;
    QTest::newRow("dead zone maximum") << kRowDeadZoneHigh << 25.0 << 250;
    QTest::newRow("dead zone minimum") << kRowDeadZoneLow << 0.0 << 0;
    QTest::newRow("three increments of 0.1") << kRowDeadZoneLow << stepped << 3;
    QTest::newRow("resolution maximum") << kRowResolution << 12.0 << 12;
    QTest::newRow("resolution truncates, no half added") << kRowResolution << 10.7 << 10;
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        // 0.15 as a double lies just below 0.15; in extended precision the product
        // keeps that, where double arithmetic would round it up onto the half.
        QTest::newRow("extended precision keeps 0.15 below the half") << kRowDeadZoneLow << 0.15 << 1;
    }

    // Beyond what an editor can hold: defined results instead of undefined behaviour.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN dead zone") << kRowDeadZoneLow << nan << 0;
    QTest::newRow("NaN resolution") << kRowResolution << nan << 0;
    QTest::newRow("+inf saturates") << kRowDeadZoneLow << inf << 0xFF;
    QTest::newRow("-inf saturates") << kRowDeadZoneLow << -inf << 0x00;
    QTest::newRow("huge saturates") << kRowResolution << 1e30 << 0xFF;
    QTest::newRow("negative keeps low byte") << kRowDeadZoneLow << -0.3 << 0xFE;
    QTest::newRow("256 keeps low byte") << kRowResolution << 256.0 << 0;
}

void TestParamBlock::valueToByte()
{
    QFETCH(int, row);
    QFETCH(double, value);
    QFETCH(int, expected);

    QCOMPARE(int(::valueToByte(row, value)), expected);
}

QTEST_GUILESS_MAIN(TestParamBlock)
#include "tst_paramblock.moc"
