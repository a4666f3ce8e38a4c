#include "TryMacros.h"
#include "WindowOnEmulator.h"

#include <QTest>

#include <algorithm>

namespace {
using Code = JoystickEmulator::Code;
constexpr std::size_t kFrameReportLength = JoystickEmulator::kFrameReport.length;
} // namespace

// A joystick whose descriptor declares a second, longer feature report and
// that stalls every transfer not at its report's own length, as devices do
// that check SET_REPORT lengths. The window must size report 0x59 by its own
// declaration, not by the longest report.
class TestSeveralReports : public QObject {
    Q_OBJECT
private slots:
    void everyFrameTravelsAtTheFrameReportsOwnLength()
    {
        JoystickEmulator::Options options;
        options.longReport = true;
        options.strictLengths = true;
        options.initial.table[0] = 23;
        options.initial.flags = JoystickEmulator::kFlagCalibrated;
        WindowOnEmulator f(options);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));

        // Bytes past the frame report belong to nobody's reply; they must
        // stay as they were.
        std::fill(f.form.CmdBuf.begin() + kFrameReportLength, f.form.CmdBuf.end(), std::uint8_t{0xAB});

        f.joystick.plug();
        TRY_COMPARE(f.calibrationText(), QStringLiteral("Calibrated"));
        QCOMPARE(f.form.Joystick.FeatureLen, 201); // the longest report, ID included
        QCOMPARE(f.gridTexts(), f.joystickTexts());
        QCOMPARE(f.editor(0, 0)->text(), QStringLiteral("2.3"));
        QCOMPARE(f.status(), QString::fromStdString(f.emulator.identity().name));

        f.editor(1, 2)->setValue(11);
        QTest::mouseClick(f.form.findChild<QPushButton *>(QStringLiteral("sButton1")), Qt::LeftButton);
        QCOMPARE(f.emulator.block().table[tableIndex(2, 1)], 11);
        QTest::mouseClick(f.form.findChild<QPushButton *>(QStringLiteral("sButton2")), Qt::LeftButton);
        QCOMPARE(f.codesSince(0),
                 (std::vector<std::uint16_t>{Code::Prepare, Code::ReadParam, Code::WriteParam, Code::Defaults}));

        for (const JoystickEmulator::LoggedTransfer &transfer : f.emulator.transfers()) {
            QCOMPARE(transfer.status, JoystickEmulator::Status::Ok);
            QCOMPARE(transfer.bytes.size(), kFrameReportLength);
        }
        QVERIFY(std::all_of(f.form.CmdBuf.begin() + kFrameReportLength, f.form.CmdBuf.end(),
                            [](std::uint8_t byte) { return byte == 0xAB; }));
    }
};

QTEST_MAIN(TestSeveralReports)
#include "tst_severalreports.moc"
