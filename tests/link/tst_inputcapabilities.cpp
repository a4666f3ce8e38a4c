#include "InputCapabilities.h"
#include "InputLayoutText.h"
#include "InputReports.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

#include <cstdint>
#include <optional>
#include <vector>

// Each stick is given twice, as its report descriptor (what Linux reads)
// and as the input capabilities hid.dll makes of it (what Windows reads),
// and both must come to the same axes, in the same order, with the same
// values for the same reports. The capabilities are listed in an order of
// their own, as hid.dll lists them (Y before X).

using Capabilities = std::vector<InputCapability>;
Q_DECLARE_METATYPE(Capabilities)

namespace {

constexpr std::uint16_t kDataVariable = 0x02;
constexpr std::uint16_t kDataArray = 0x00;
constexpr std::uint16_t kConstantVariable = 0x03;

InputCapability value(std::uint8_t reportId, std::uint16_t page, std::uint16_t usage, std::int32_t minimum,
                      std::int32_t maximum, std::uint16_t bitSize, std::uint32_t offset, std::uint16_t dataIndex)
{
    InputCapability capability;
    capability.reportId = reportId;
    capability.usagePage = page;
    capability.usageMin = usage;
    capability.usageMax = usage;
    capability.bitField = kDataVariable;
    capability.bitSize = bitSize;
    capability.logicalMin = minimum;
    capability.logicalMax = maximum;
    capability.dataIndex = dataIndex;
    capability.firstBitOffset = offset;
    return capability;
}

// A range of buttons, one bit each, as HIDP_BUTTON_CAPS gives them.
InputCapability buttons(std::uint8_t reportId, std::uint16_t first, std::uint16_t last, std::uint32_t offset,
                        std::uint16_t dataIndex)
{
    InputCapability capability = value(reportId, kButtonPage, first, 0, 1, 1, offset, dataIndex);
    capability.isRange = true;
    capability.usageMax = last;
    return capability;
}

InputCapability withCount(InputCapability capability, std::uint16_t reportCount)
{
    capability.reportCount = reportCount;
    return capability;
}

InputCapability withBitField(InputCapability capability, std::uint16_t bitField)
{
    capability.bitField = bitField;
    return capability;
}

QString decoded(const InputLayout &layout, const QByteArray &reportHex)
{
    const std::vector<std::uint8_t> report = bytes(reportHex);
    return readingText(layout, decodeInputReport(layout, report.data(), report.size()));
}

// The stick's configuration interface with its axes (tests/uhid): a vendor
// collection of feature reports, then report 1 with X and Y of 12 bits, Rz
// of 10 bits and 6 bits of padding, a signed Throttle, eight buttons. On
// Windows the vendor collection is an interface of its own, so the
// capabilities are those of the joystick collection alone.
const QByteArray kConfigurationNode = "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 85 59 96 80 00 09 01 B1 02 C0"
                                      "05 01 09 04 A1 01 85 01"
                                      "  09 30 09 31 15 00 26 FF 0F 75 0C 95 02 81 02"
                                      "  09 35 26 FF 03 75 0A 95 01 81 02 75 06 81 03"
                                      "  05 02 09 BB 15 81 25 7F 75 08 81 02"
                                      "  05 09 19 01 29 08 15 00 25 01 75 01 95 08 81 02"
                                      "C0";
const Capabilities kConfigurationCapabilities = {
    buttons(1, 1, 8, 48, 4),
    value(1, kSimulationPage, 0xBB, -127, 127, 8, 40, 3),
    value(1, kGenericDesktopPage, 0x35, 0, 1023, 10, 24, 2),
    value(1, kGenericDesktopPage, 0x31, 0, 4095, 12, 12, 1),
    value(1, kGenericDesktopPage, 0x30, 0, 4095, 12, 0, 0),
};

// The stick's joystick interface, which numbers no reports.
const QByteArray kJoystickInterface = "05 01 09 04 A1 01"
                                      "  09 30 09 31 15 00 26 FF 00 75 08 95 02 81 02"
                                      "  05 09 19 01 29 08 25 01 75 01 95 08 81 02"
                                      "C0";
const Capabilities kJoystickCapabilities = {
    buttons(0, 1, 8, 16, 2),
    value(0, kGenericDesktopPage, 0x31, 0, 255, 8, 8, 1),
    value(0, kGenericDesktopPage, 0x30, 0, 255, 8, 0, 0),
};

} // namespace

class TestInputCapabilities : public QObject {
    Q_OBJECT

private slots:
    void sameAsDescriptor_data();
    void sameAsDescriptor();
    void implausibleCapabilities_data();
    void implausibleCapabilities();
    void fieldCountIsBounded();
};

void TestInputCapabilities::sameAsDescriptor_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<Capabilities>("capabilities");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QList<QByteArray>>("reports"); // report ID first, 00 for an unnumbered device
    QTest::addColumn<QStringList>("readings");

    QTest::newRow("configuration interface")
        << kConfigurationNode << kConfigurationCapabilities
        << "X 0..4095 r1@0/12, Y 0..4095 r1@12/12, Rz 0..1023 r1@24/10, Throttle -127..127 r1@40/8, b1 r1@48/1, "
           "b2 r1@49/1, b3 r1@50/1, b4 r1@51/1, b5 r1@52/1, b6 r1@53/1, b7 r1@54/1, b8 r1@55/1"
        << QList<QByteArray>{"01 00 F0 FF 00 00 81 00", "01 74 BE 18 BC 02 E5 64", "59 FF FF FF FF FF FF FF"}
        << QStringList{"X=0 Y=4095 Rz=0 Throttle=-127 down of 8", "X=3700 Y=395 Rz=700 Throttle=-27 down 3 6 7 of 8",
                       ""};
    QTest::newRow("joystick interface")
        << kJoystickInterface << kJoystickCapabilities
        << "X 0..255 r0@0/8, Y 0..255 r0@8/8, b1 r0@16/1, b2 r0@17/1, b3 r0@18/1, b4 r0@19/1, b5 r0@20/1, "
           "b6 r0@21/1, b7 r0@22/1, b8 r0@23/1"
        << QList<QByteArray>{"00 80 7F 05", "00 00 FF 80"}
        << QStringList{"X=128 Y=127 down 1 3 of 8", "X=0 Y=255 down 8 of 8"};

    // hid.dll gives 25 FF as -1; the kernel reads 255 whatever the field's size.
    QTest::newRow("15 00 25 FF on a 10-bit field")
        << QByteArray("05 01 09 04 A1 01 09 30 15 00 25 FF 75 0A 95 01 81 02 75 06 81 03 C0")
        << Capabilities{value(0, kGenericDesktopPage, 0x30, 0, -1, 10, 0, 0)} << "X 0..255 r0@0/10"
        << QList<QByteArray>{"00 80 00", "00 FF 03"} << QStringList{"X=128", "X=1023"};
    QTest::newRow("15 00 26 FF FF on a 16-bit field")
        << QByteArray("05 01 09 04 A1 01 09 30 15 00 26 FF FF 75 10 95 01 81 02 C0")
        << Capabilities{value(0, kGenericDesktopPage, 0x30, 0, -1, 16, 0, 0)} << "X 0..65535 r0@0/16"
        << QList<QByteArray>{"00 FF FF"} << QStringList{"X=65535"};
    QTest::newRow("15 00 25 80 on an 8-bit field")
        << QByteArray("05 01 09 04 A1 01 09 30 15 00 25 80 75 08 95 01 81 02 C0")
        << Capabilities{value(0, kGenericDesktopPage, 0x30, 0, -128, 8, 0, 0)} << "X 0..128 r0@0/8"
        << QList<QByteArray>{"00 80"} << QStringList{"X=128"};

    // Under a negative minimum hid.dll's -1 is the kernel's reading too,
    // whatever the field's size; 26 FF 00 stays 255 on both.
    QTest::newRow("15 80 25 FF on an 8-bit field")
        << QByteArray("05 01 09 04 A1 01 09 30 15 80 25 FF 75 08 95 01 81 02 C0")
        << Capabilities{value(0, kGenericDesktopPage, 0x30, -128, -1, 8, 0, 0)} << "X -128..-1 r0@0/8"
        << QList<QByteArray>{"00 FF", "00 80", "00 7F"} << QStringList{"X=-1", "X=-128", "X=127"};
    QTest::newRow("15 80 25 FF on a 16-bit field")
        << QByteArray("05 01 09 04 A1 01 09 30 15 80 25 FF 75 10 95 01 81 02 C0")
        << Capabilities{value(0, kGenericDesktopPage, 0x30, -128, -1, 16, 0, 0)} << "X -128..-1 r0@0/16"
        << QList<QByteArray>{"00 FF FF", "00 FF 00"} << QStringList{"X=-1", "X=255"};
    QTest::newRow("15 80 26 FF 00 on an 8-bit field")
        << QByteArray("05 01 09 04 A1 01 09 30 15 80 26 FF 00 75 08 95 01 81 02 C0")
        << Capabilities{value(0, kGenericDesktopPage, 0x30, -128, 255, 8, 0, 0)} << "X -128..255 r0@0/8"
        << QList<QByteArray>{"00 FF"} << QStringList{"X=-1"};

    QTest::newRow("signed axes") << QByteArray("05 01 09 04 A1 01"
                                               "  09 35 16 00 80 26 FF 7F 75 10 95 01 81 02"
                                               "  09 36 15 81 25 7F 75 08 81 02"
                                               "C0")
                                 << Capabilities{value(0, kGenericDesktopPage, 0x36, -127, 127, 8, 16, 1),
                                                 value(0, kGenericDesktopPage, 0x35, -32768, 32767, 16, 0, 0)}
                                 << "Rz -32768..32767 r0@0/16, Slider -127..127 r0@16/8"
                                 << QList<QByteArray>{"00 00 80 81", "00 FF FF 7F"}
                                 << QStringList{"Rz=-32768 Slider=-127", "Rz=-1 Slider=127"};

    // Report 2 is declared first, so its axes come first, as on Linux.
    QTest::newRow("several reports")
        << QByteArray("05 01 09 04 A1 01"
                      "  85 02 05 02 09 BB 09 BA 15 00 26 FF 00 75 08 95 02 81 02"
                      "  85 01 05 01 09 30 09 31 27 FF FF 00 00 75 10 95 02 81 02"
                      "  85 03 05 09 19 01 29 04 25 01 75 01 95 04 81 02 95 04 81 01"
                      "C0")
        << Capabilities{value(1, kGenericDesktopPage, 0x31, 0, 65535, 16, 16, 3),
                        value(1, kGenericDesktopPage, 0x30, 0, 65535, 16, 0, 2), buttons(3, 1, 4, 0, 4),
                        value(2, kSimulationPage, 0xBA, 0, 255, 8, 8, 1),
                        value(2, kSimulationPage, 0xBB, 0, 255, 8, 0, 0)}
        << "Throttle 0..255 r2@0/8, Rudder 0..255 r2@8/8, X 0..65535 r1@0/16, Y 0..65535 r1@16/16, b1 r3@0/1, "
           "b2 r3@1/1, b3 r3@2/1, b4 r3@3/1"
        << QList<QByteArray>{"01 34 12 CD AB", "02 40 C0", "03 FA", "04 FF FF"}
        << QStringList{"X=4660 Y=43981", "Throttle=64 Rudder=192", "down 2 4 of 4", ""};

    // Buttons given as an array of indices take their bits and declare nothing.
    QTest::newRow("array of buttons") << QByteArray("05 01 09 04 A1 01 09 30 15 00 26 FF 00 75 08 95 01 81 02"
                                                    "  05 09 19 01 29 08 15 00 25 08 75 04 95 02 81 00"
                                                    "  05 01 09 31 26 FF 00 75 08 95 01 81 02"
                                                    "C0")
                                      << Capabilities{withBitField(withCount(buttons(0, 1, 8, 8, 1), 2), kDataArray),
                                                      value(0, kGenericDesktopPage, 0x31, 0, 255, 8, 16, 9),
                                                      value(0, kGenericDesktopPage, 0x30, 0, 255, 8, 0, 0)}
                                      << "X 0..255 r0@0/8, Y 0..255 r0@16/8" << QList<QByteArray>{"00 11 21 33"}
                                      << QStringList{"X=17 Y=51"};

    // One usage for three fields: hid.dll makes it a usage value array.
    QTest::newRow("one usage for several fields")
        << QByteArray("05 01 09 04 A1 01 09 36 15 00 26 FF 00 75 08 95 03 81 02 C0")
        << Capabilities{withCount(value(0, kGenericDesktopPage, 0x36, 0, 255, 8, 0, 0), 3)}
        << "Slider 0..255 r0@0/8, Slider#2 0..255 r0@8/8, Slider#3 0..255 r0@16/8" << QList<QByteArray>{"00 01 02 03"}
        << QStringList{"Slider=1 Slider#2=2 Slider#3=3"};
}

void TestInputCapabilities::sameAsDescriptor()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(Capabilities, capabilities);
    QFETCH(QString, layout);
    QFETCH(QList<QByteArray>, reports);
    QFETCH(QStringList, readings);

    const InputLayout described = parse(descriptor);
    const InputLayout fromCapabilities = inputLayoutFromCapabilities(capabilities);
    QCOMPARE(layoutText(described), layout);
    QCOMPARE(layoutText(fromCapabilities), layout);
    QCOMPARE(fromCapabilities.usesReportIds, described.usesReportIds);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        QCOMPARE(decoded(described, reports[i]), readings[i]);
        QCOMPARE(decoded(fromCapabilities, reports[i]), readings[i]);
    }
}

void TestInputCapabilities::implausibleCapabilities_data()
{
    QTest::addColumn<Capabilities>("capabilities");
    QTest::addColumn<QString>("layout");

    const InputCapability x = value(0, kGenericDesktopPage, 0x30, 0, 255, 8, 0, 0);
    InputCapability unplaced = x;
    unplaced.firstBitOffset.reset();
    InputCapability wide = x;
    wide.bitSize = 40;
    InputCapability empty = x;
    empty.bitSize = 0;
    InputCapability vendor = x;
    vendor.usagePage = 0xFF00;
    InputCapability backwards = buttons(0, 5, 2, 0, 0);
    InputCapability pastLongestReport = value(0, kGenericDesktopPage, 0x30, 0, 255, 8, 0xFFFFFFF0u, 0);
    InputCapability runsPastLongestReport =
        withCount(value(0, kGenericDesktopPage, 0x30, 0, 255, 8, 16384 * 8 - 16, 0), 4);

    QTest::newRow("no place") << Capabilities{unplaced} << "";
    QTest::newRow("wider than 32 bits") << Capabilities{wide} << "";
    QTest::newRow("no bits") << Capabilities{empty} << "";
    QTest::newRow("vendor page") << Capabilities{vendor} << "";
    QTest::newRow("constant") << Capabilities{withBitField(x, kConstantVariable)} << "";
    QTest::newRow("no fields") << Capabilities{withCount(x, 0)} << "";
    QTest::newRow("range given backwards") << Capabilities{backwards} << "b5 r0@0/1";
    QTest::newRow("past the longest report") << Capabilities{pastLongestReport} << "";
    QTest::newRow("running past the longest report")
        << Capabilities{runsPastLongestReport} << "X 0..255 r0@131056/8, X#2 0..255 r0@131064/8";
}

void TestInputCapabilities::implausibleCapabilities()
{
    QFETCH(Capabilities, capabilities);
    QFETCH(QString, layout);
    QCOMPARE(layoutText(inputLayoutFromCapabilities(capabilities)), layout);
}

void TestInputCapabilities::fieldCountIsBounded()
{
    // Every usage of the Button page, twice over.
    const Capabilities capabilities{buttons(0, 0, 0xFFFF, 0, 0), buttons(1, 0, 0xFFFF, 0, 0)};
    const InputLayout layout = inputLayoutFromCapabilities(capabilities);
    QCOMPARE(layout.buttons.size(), kMaxInputFields);
}

QTEST_GUILESS_MAIN(TestInputCapabilities)
#include "tst_inputcapabilities.moc"
