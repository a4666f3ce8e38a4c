#include "InputLayoutText.h"
#include "InputReports.h"
#include "ReportDescriptor.h"

#include <QByteArray>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The joystick-only interface of a composite stick: X and Y of 8 bits, eight buttons.
const QByteArray kEightBit = "05 01 09 04 A1 01"
                             "  09 30 09 31 15 00 26 FF 00 75 08 95 02 81 02"
                             "  05 09 19 01 29 08 25 01 75 01 95 08 81 02"
                             "C0";

// X and Y of 10 bits, each padded to 16 by a constant field.
const QByteArray kTenBitPadded = "05 01 09 04 A1 01"
                                 "  15 00 26 FF 03 75 0A 95 01 09 30 81 02 75 06 81 03"
                                 "  75 0A 09 31 81 02 75 06 81 03"
                                 "C0";

// X and Y of 12 bits packed into three bytes, then four buttons and four bits of padding.
const QByteArray kTwelveBitPacked = "05 01 09 04 A1 01"
                                    "  09 30 09 31 15 00 26 FF 0F 75 0C 95 02 81 02"
                                    "  05 09 19 01 29 04 25 01 75 01 95 04 81 02 95 04 81 01"
                                    "C0";

// Rz signed over 16 bits, Slider signed over 8 bits (-127..127).
const QByteArray kSigned = "05 01 09 04 A1 01"
                           "  09 35 16 00 80 26 FF 7F 75 10 95 01 81 02"
                           "  09 36 15 81 25 7F 75 08 81 02"
                           "C0";

// 15 80 25 FF: under a negative minimum the maximum is signed too, -128..-1.
// Dial repeats it on a 16-bit field, and Wheel gives its maximum first.
const QByteArray kNegativeRange = "05 01 09 04 A1 01"
                                  "  09 30 15 80 25 FF 75 08 95 01 81 02"
                                  "  09 37 75 10 81 02"
                                  "  09 38 25 FF 15 80 75 08 81 02"
                                  "C0";

// Report 1: X and Y of 16 bits; report 2: the Simulation page's Throttle
// and Rudder of 8 bits; report 0x59: the joystick's vendor feature report.
const QByteArray kNumbered = "05 01 09 04 A1 01 85 01"
                             "  09 30 09 31 15 00 27 FF FF 00 00 75 10 95 02 81 02"
                             "  85 02 05 02 09 BB 09 BA 15 00 26 FF 00 75 08 95 02 81 02"
                             "C0"
                             "06 00 FF 09 01 A1 01 85 59 15 00 26 FF 00 75 08 96 80 00 09 01 B1 02 C0";

// Two application collections that both declare an X.
const QByteArray kTwoCollections = "05 01 09 04 A1 01 85 01 09 30 15 00 26 FF 00 75 08 95 01 81 02 C0"
                                   "05 01 09 05 A1 01 85 02 09 30 09 32 75 08 95 02 81 02 C0";

// A Generic Desktop usage without a name (0x4F), a vendor-defined byte that
// is no axis, a Consumer page byte, then Y: the fields that are not axes still
// take their bits.
const QByteArray kUnknownUsages = "05 01 09 04 A1 01 15 00 26 FF 00 75 08 95 01"
                                  "  09 4F 81 02"
                                  "  06 00 FF 09 01 81 02"
                                  "  05 0C 09 E0 81 02"
                                  "  05 01 09 31 81 02"
                                  "C0";

} // namespace

class TestInputReports : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void decode_data();
    void decode();
    void cutReportsReadNothingBeyondTheirEnd();
    void fieldCountIsBounded();
};

void TestInputReports::layout_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("numbered");

    QTest::newRow("8-bit axes and buttons")
        << kEightBit
        << "X 0..255 r0@0/8, Y 0..255 r0@8/8, b1 r0@16/1, b2 r0@17/1, b3 r0@18/1, b4 r0@19/1, b5 r0@20/1, "
           "b6 r0@21/1, b7 r0@22/1, b8 r0@23/1"
        << false;
    QTest::newRow("10-bit with padding") << kTenBitPadded << "X 0..1023 r0@0/10, Y 0..1023 r0@16/10" << false;
    QTest::newRow("12-bit packed")
        << kTwelveBitPacked << "X 0..4095 r0@0/12, Y 0..4095 r0@12/12, b1 r0@24/1, b2 r0@25/1, b3 r0@26/1, b4 r0@27/1"
        << false;
    QTest::newRow("signed ranges") << kSigned << "Rz -32768..32767 r0@0/16, Slider -127..127 r0@16/8" << false;
    QTest::newRow("negative range") << kNegativeRange
                                    << "X -128..-1 r0@0/8, Dial -128..-1 r0@8/16, Wheel -128..-1 r0@24/8" << false;
    QTest::newRow("report IDs, vendor feature report")
        << kNumbered << "X 0..65535 r1@0/16, Y 0..65535 r1@16/16, Throttle 0..255 r2@0/8, Rudder 0..255 r2@8/8" << true;
    QTest::newRow("several collections") << kTwoCollections << "X 0..255 r1@0/8, X#2 0..255 r2@0/8, Z 0..255 r2@8/8"
                                         << true;
    QTest::newRow("unknown usages") << kUnknownUsages << "0001:004f 0..255 r0@0/8, Y 0..255 r0@24/8" << false;
    // 15 00 25 FF: a maximum of one byte is unsigned while the minimum is not negative.
    QTest::newRow("unsigned one-byte maximum")
        << QByteArray("05 01 09 04 A1 01 09 30 15 00 25 FF 75 08 95 01 81 02 C0") << "X 0..255 r0@0/8" << false;
    QTest::newRow("usage range") << QByteArray("05 01 09 04 A1 01 19 30 29 32 15 00 26 FF 00 75 08 95 03 81 02 C0")
                                 << "X 0..255 r0@0/8, Y 0..255 r0@8/8, Z 0..255 r0@16/8" << false;
    QTest::newRow("usage range given maximum first")
        << QByteArray("05 01 09 04 A1 01 29 31 19 30 15 00 26 FF 00 75 08 95 02 81 02 C0")
        << "X 0..255 r0@0/8, Y 0..255 r0@8/8" << false;
    // The last usage stands for the fields beyond the list.
    QTest::newRow("fewer usages than fields")
        << QByteArray("05 01 09 04 A1 01 09 36 15 00 26 FF 00 75 08 95 03 81 02 C0")
        << "Slider 0..255 r0@0/8, Slider#2 0..255 r0@8/8, Slider#3 0..255 r0@16/8" << false;
    QTest::newRow("extended usage carries its page")
        << QByteArray("05 01 09 04 A1 01 0B C5 00 02 00 15 00 26 FF 00 75 08 95 01 81 02 C0") << "Brake 0..255 r0@0/8"
        << false;
    QTest::newRow("array field takes bits, declares no axis")
        << QByteArray("05 01 09 04 A1 01 19 30 29 35 15 00 25 05 75 08 95 01 81 00 09 31 81 02 C0") << "Y 0..5 r0@8/8"
        << false;
    QTest::newRow("pop restores the usage page")
        << QByteArray("05 01 09 04 A1 01 15 00 26 FF 00 75 08 95 01 A4 05 02 09 BB 81 02 B4 09 30 81 02 C0")
        << "Throttle 0..255 r0@0/8, X 0..255 r0@8/8" << false;
    QTest::newRow("output and feature fields are no input")
        << QByteArray("05 01 09 04 A1 01 09 30 15 00 26 FF 00 75 08 95 01 91 02 09 31 B1 02 09 32 81 02 C0")
        << "Z 0..255 r0@0/8" << false;
    QTest::newRow("field wider than 32 bits")
        << QByteArray("05 01 09 04 A1 01 09 30 75 28 95 01 81 02 09 31 75 08 81 02 C0") << "Y 0..0 r0@40/8" << false;
    QTest::newRow("empty") << QByteArray() << "" << false;
}

void TestInputReports::layout()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(QString, expected);
    QFETCH(bool, numbered);
    const ReportDescription description = describe(descriptor);
    QCOMPARE(description.fault, ReportDescriptorFault::None);
    QCOMPARE(layoutText(description.input), expected);
    QCOMPARE(description.input.usesReportIds, numbered);
}

void TestInputReports::decode_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QByteArray>("report"); // report ID first, 00 for an unnumbered device
    QTest::addColumn<QString>("expected");

    QTest::newRow("8-bit") << kEightBit << QByteArray("00 80 7F 05") << "X=128 Y=127 down 1 3 of 8";
    QTest::newRow("8-bit ends") << kEightBit << QByteArray("00 00 FF 80") << "X=0 Y=255 down 8 of 8";
    QTest::newRow("10-bit, padding set") << kTenBitPadded << QByteArray("00 FF FF 00 FE") << "X=1023 Y=512";
    QTest::newRow("12-bit packed") << kTwelveBitPacked << QByteArray("00 BC 3A 12 FA") << "X=2748 Y=291 down 2 4 of 4";
    QTest::newRow("signed minimum") << kSigned << QByteArray("00 00 80 81") << "Rz=-32768 Slider=-127";
    QTest::newRow("signed -1 and maximum") << kSigned << QByteArray("00 FF FF 7F") << "Rz=-1 Slider=127";
    QTest::newRow("negative range at its top")
        << kNegativeRange << QByteArray("00 FF FF FF FF") << "X=-1 Dial=-1 Wheel=-1";
    QTest::newRow("negative range at its bottom")
        << kNegativeRange << QByteArray("00 80 80 FF 80") << "X=-128 Dial=-128 Wheel=-128";
    QTest::newRow("report 1") << kNumbered << QByteArray("01 34 12 CD AB") << "X=4660 Y=43981";
    QTest::newRow("report 2") << kNumbered << QByteArray("02 40 C0") << "Throttle=64 Rudder=192";
    QTest::newRow("undeclared report") << kNumbered << QByteArray("03 40 C0") << "";
    QTest::newRow("second collection") << kTwoCollections << QByteArray("02 07 09") << "X#2=7 Z=9";
    QTest::newRow("unknown usages keep their place")
        << kUnknownUsages << QByteArray("00 11 22 33 44") << "0001:004f=17 Y=68";
    // A report cut short carries only the fields it holds whole.
    QTest::newRow("short report") << kTenBitPadded << QByteArray("00 FF 03 FF") << "X=1023";
    QTest::newRow("report ID alone") << kEightBit << QByteArray("00") << "";
}

void TestInputReports::decode()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(QByteArray, report);
    QFETCH(QString, expected);
    const InputLayout layout = parse(descriptor);
    const std::vector<std::uint8_t> data = bytes(report);
    QCOMPARE(readingText(layout, decodeInputReport(layout, data.data(), data.size())), expected);
}

void TestInputReports::cutReportsReadNothingBeyondTheirEnd()
{
    for (const QByteArray &descriptor :
         {kEightBit, kTenBitPadded, kTwelveBitPacked, kSigned, kNegativeRange, kNumbered}) {
        const InputLayout layout = parse(descriptor);
        const std::vector<std::uint8_t> full = bytes("01 FF FF FF FF FF FF FF FF");
        for (std::size_t size = 0; size <= full.size(); ++size) {
            const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
            const InputReading reading = decodeInputReport(layout, cut.data(), cut.size());
            for (const InputReading::AxisValue &value : reading.axes) {
                const InputAxis &axis = layout.axes[value.axis];
                QVERIFY(axis.place.bitOffset + axis.place.bitSize <= (size - 1) * 8);
            }
        }
    }
}

void TestInputReports::fieldCountIsBounded()
{
    // 65535 axes of 8 bits declared by one item.
    const InputLayout layout = parse("05 01 09 04 A1 01 09 30 75 08 97 FF FF 00 00 81 02 C0");
    QCOMPARE(layout.axes.size(), kMaxInputFields);
}

QTEST_GUILESS_MAIN(TestInputReports)
#include "tst_inputreports.moc"
