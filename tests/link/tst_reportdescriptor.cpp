#include "InputLayoutText.h"
#include "ReportDescriptor.h"

#include <QByteArray>
#include <QTest>

#include <cstdint>
#include <vector>

Q_DECLARE_METATYPE(ReportDescriptorFault)

namespace {

ReportDescription describe(const std::vector<std::uint8_t> &descriptor)
{
    return parseReportDescriptor(descriptor.data(), descriptor.size());
}

// Report 0x01: X and Y of 16 bits and 16 buttons as input; report 0x59: the
// vendor-defined feature report of 128 bytes that carries every command.
const QByteArray kJoystick = "05 01 09 04 A1 01 85 01"
                             "  09 30 09 31 15 00 27 FF FF 00 00 75 10 95 02 81 02"
                             "  05 09 19 01 29 10 25 01 75 01 95 10 81 02"
                             "C0"
                             "06 00 FF 09 01 A1 01 85 59 15 00 26 FF 00 75 08 96 80 00 09 01 B1 02 C0";

// Report 1 is a boot keyboard (8 modifier bits, a reserved byte, six key
// bytes in; five LED bits and three padding bits out), report 2 a consumer
// control of one 16-bit usage.
const QByteArray kKeyboard = "05 01 09 06 A1 01 85 01"
                             "  05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02"
                             "  95 01 75 08 81 01"
                             "  95 05 75 01 05 08 19 01 29 05 91 02"
                             "  95 01 75 03 91 01"
                             "  95 06 75 08 15 00 25 65 05 07 19 00 29 65 81 00"
                             "C0"
                             "05 0C 09 01 A1 01 85 02"
                             "  15 00 26 FF 03 19 00 2A FF 03 75 10 95 01 81 00"
                             "C0";

constexpr std::uint32_t kSaturated = UINT32_MAX;

} // namespace

class TestReportDescriptor : public QObject {
    Q_OBJECT

private slots:
    void lengths_data();
    void lengths();
    void faults_data();
    void faults();
    void everyTruncationIsSafe_data();
    void everyTruncationIsSafe();
};

void TestReportDescriptor::lengths_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<uint>("input");
    QTest::addColumn<uint>("output");
    QTest::addColumn<uint>("feature");
    QTest::addColumn<bool>("usesReportIds");

    QTest::newRow("vendor feature report only")
        << QByteArray("06 00 FF 09 01 A1 01 85 59 15 00 26 FF 00 75 08 96 80 00 09 01 B1 02 C0") << 0u << 0u << 129u
        << true;
    QTest::newRow("joystick") << kJoystick << 7u << 0u << 129u << true;
    QTest::newRow("keyboard with two report IDs") << kKeyboard << 9u << 2u << 0u << true;
    QTest::newRow("empty") << QByteArray() << 0u << 0u << 0u << false;
    // Windows counts the report ID byte even for a device that numbers none.
    QTest::newRow("no report IDs still counts the ID byte")
        << QByteArray("75 08 95 04 B1 02") << 0u << 0u << 5u << false;
    QTest::newRow("bits round up to a byte") << QByteArray("75 03 95 01 B1 02") << 0u << 0u << 2u << false;
    QTest::newRow("fields of one report add up, reports take the longest")
        << QByteArray("85 01 75 08 95 0A B1 02 85 02 95 06 B1 02 B1 02") << 0u << 0u << 13u << true;
    // The second field lands in report 1 with 16 bits again only if Pop
    // restores the size, count and ID that Push saved.
    QTest::newRow("pop restores what push saved")
        << QByteArray("85 01 75 08 95 02 A4 85 02 95 10 B1 02 B4 B1 02 B1 02") << 0u << 0u << 17u << true;
    QTest::newRow("long item skipped by its size")
        << QByteArray("FE 02 10 95 40 75 08 95 02 B1 02") << 0u << 0u << 3u << false;
    QTest::newRow("four-byte data") << QByteArray("87 59 00 00 00 77 08 00 00 00 97 03 00 00 00 B1 02") << 0u << 0u
                                    << 4u << true;
    QTest::newRow("huge size times count saturates")
        << QByteArray("77 FF FF FF FF 97 FF FF FF FF B1 02") << 0u << 0u << kSaturated << false;
    QTest::newRow("sum past 64 bits saturates")
        << QByteArray("77 FF FF FF FF 97 FF FF FF FF B1 02 B1 02 B1 02 B1 02 B1 02") << 0u << 0u << kSaturated << false;
    QTest::newRow("unknown and reserved items are stepped over")
        << QByteArray("F4 0C 00 75 08 95 01 B1 02 D3 01 02 03 04") << 0u << 0u << 2u << false;
}

void TestReportDescriptor::lengths()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(uint, input);
    QFETCH(uint, output);
    QFETCH(uint, feature);
    QFETCH(bool, usesReportIds);

    const ReportDescription description = describe(bytes(descriptor));
    QCOMPARE(description.fault, ReportDescriptorFault::None);
    QCOMPARE(description.lengths.inputReportByteLength, input);
    QCOMPARE(description.lengths.outputReportByteLength, output);
    QCOMPARE(description.lengths.featureReportByteLength, feature);
    QCOMPARE(description.input.usesReportIds, usesReportIds);
}

void TestReportDescriptor::faults_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<ReportDescriptorFault>("fault");
    QTest::addColumn<qulonglong>("offset");

    QTest::newRow("short item cut in its data")
        << QByteArray("75 08 96 80") << ReportDescriptorFault::TruncatedItem << 2ull;
    QTest::newRow("four-byte item cut") << QByteArray("97 01 02") << ReportDescriptorFault::TruncatedItem << 0ull;
    QTest::newRow("long item cut in its header") << QByteArray("FE 05") << ReportDescriptorFault::TruncatedItem << 0ull;
    QTest::newRow("long item cut in its data")
        << QByteArray("75 08 FE 05 10 01 02") << ReportDescriptorFault::TruncatedItem << 2ull;
    QTest::newRow("pop without push") << QByteArray("75 08 B4") << ReportDescriptorFault::PopUnderflow << 2ull;
    QTest::newRow("push overflow") << QByteArray("A4").repeated(kReportDescriptorPushDepth + 1)
                                   << ReportDescriptorFault::PushOverflow << qulonglong{kReportDescriptorPushDepth};
    QTest::newRow("report ID 0") << QByteArray("85 00") << ReportDescriptorFault::ReportIdOutOfRange << 0ull;
    QTest::newRow("report ID 256") << QByteArray("75 08 87 00 01 00 00") << ReportDescriptorFault::ReportIdOutOfRange
                                   << 2ull;
    QTest::newRow("end collection without collection")
        << QByteArray("75 08 C0") << ReportDescriptorFault::UnbalancedCollection << 2ull;
    // The fields before the fault yield no length and no axis: a refused
    // descriptor gives nothing at all.
    QTest::newRow("collection left open")
        << QByteArray("A1 01 75 08 95 01 B1 02") << ReportDescriptorFault::UnbalancedCollection << 8ull;
    QTest::newRow("end collection too many after an axis")
        << QByteArray("05 01 09 04 A1 01 09 30 75 08 95 01 81 02 C0 C0") << ReportDescriptorFault::UnbalancedCollection
        << 15ull;
}

void TestReportDescriptor::faults()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(ReportDescriptorFault, fault);
    QFETCH(qulonglong, offset);

    const ReportDescription description = describe(bytes(descriptor));
    QCOMPARE(description.fault, fault);
    QCOMPARE(qulonglong{description.faultOffset}, offset);
    QCOMPARE(description.lengths.inputReportByteLength, 0u);
    QCOMPARE(description.lengths.outputReportByteLength, 0u);
    QCOMPARE(description.lengths.featureReportByteLength, 0u);
    QVERIFY(description.lengths.featureReportLengths.empty());
    QVERIFY(description.input.axes.empty());
    QVERIFY(description.input.buttons.empty());
    QVERIFY(QByteArray(describeReportDescriptorFault(fault)).size() > 0);
}

void TestReportDescriptor::everyTruncationIsSafe_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::newRow("joystick") << kJoystick;
    QTest::newRow("keyboard") << kKeyboard;
}

// Cutting a valid descriptor anywhere gives a fault or shorter lengths and
// fewer fields, and never a read past the cut.
void TestReportDescriptor::everyTruncationIsSafe()
{
    QFETCH(QByteArray, descriptor);
    const std::vector<std::uint8_t> whole = bytes(descriptor);
    const ReportDescription full = describe(whole);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const ReportDescription description = describe(part);
        const QByteArray where = QByteArray::number(qulonglong{cut});
        QVERIFY2(description.faultOffset <= cut, where.constData());
        QVERIFY2(description.lengths.inputReportByteLength <= full.lengths.inputReportByteLength, where.constData());
        QVERIFY2(description.lengths.featureReportByteLength <= full.lengths.featureReportByteLength,
                 where.constData());
        QVERIFY2(description.input.axes.size() <= full.input.axes.size(), where.constData());
        QVERIFY2(description.input.buttons.size() <= full.input.buttons.size(), where.constData());
    }
}

QTEST_GUILESS_MAIN(TestReportDescriptor)
#include "tst_reportdescriptor.moc"
