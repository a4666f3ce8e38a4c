// Runs inside the qemu guest of run-kernel-e2e.sh, never on the host: the
// Linux backend against a real kernel's hidraw and uevents, with the
// emulated joystick on the uhid bus. The steps build on each other and run
// in declaration order.

#include "JoystickEmulator.h"
#include "LinuxHidBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::uint16_t kVendorId = 0x11C0;
constexpr int kPlugTimeoutMs = 20000; // qemu without KVM is slow

// What qorvane-uhid-joystick writes after every frame.
struct FrontendState {
    QString mode;
    JoystickEmulator::ParamTable table{};
    std::uint8_t flags = 0;
    QStringList codes;
    int violations = -1;
    QStringList violationTexts;
};

std::optional<FrontendState> readState(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    FrontendState state;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QString key = line.section(u' ', 0, 0);
        const QString value = line.section(u' ', 1);
        const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
        if (key == u"mode") {
            state.mode = value;
        } else if (key == u"flags") {
            state.flags = static_cast<std::uint8_t>(value.toUInt(nullptr, 16));
        } else if (key == u"table" && words.size() == static_cast<qsizetype>(state.table.size())) {
            for (std::size_t i = 0; i < state.table.size(); ++i)
                state.table[i] = static_cast<std::uint8_t>(words[static_cast<qsizetype>(i)].toUInt(nullptr, 16));
        } else if (key == u"codes") {
            state.codes = words;
        } else if (key == u"violations") {
            state.violations = value.toInt();
        } else if (key == u"violation") {
            state.violationTexts << value;
        }
    }
    return state;
}

using Report = std::array<std::uint8_t, 129>;

// Frames spelled out by hand, as the joystick expects them.
Report frame(std::uint8_t code, std::uint8_t argument)
{
    Report report{};
    report[0] = 0x59;
    report[1] = 0xA5;
    report[2] = 0x1A;
    report[3] = code;
    report[5] = argument;
    return report;
}

std::optional<HidDeviceInfo> findJoystick(const HidBackend &backend, std::uint16_t productId)
{
    for (const HidDeviceInfo &info : backend.devices()) {
        if (info.vendorId == kVendorId && info.productId == productId)
            return info;
    }
    return std::nullopt;
}

} // namespace

class TestKernelGuest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsTheJoystickPluggedAfterStart();
    void exchangesFeatureReports();
    void seesTheJoystickUnplugged();
    void cleanupTestCase();

private:
    QString statePath() const { return m_dir.filePath(QStringLiteral("joystick.state")); }
    std::optional<FrontendState> state() const { return readState(statePath()); }

    QTemporaryDir m_dir;
    QProcess m_frontend;
    std::unique_ptr<LinuxHidBackend> m_backend;
    std::optional<HidDeviceInfo> m_joystick;
    std::unique_ptr<HidConnection> m_connection;
};

void TestKernelGuest::initTestCase()
{
    const QString frontend = qEnvironmentVariable("QORVANE_FRONTEND");
    QVERIFY2(QFileInfo(frontend).isExecutable(), "QORVANE_FRONTEND names no program");
    QVERIFY2(QFileInfo::exists(QStringLiteral("/dev/uhid")), "this kernel offers no /dev/uhid");
    QVERIFY(m_dir.isValid());
    m_frontend.setProgram(frontend);
    m_frontend.setArguments({QStringLiteral("--state"), statePath()});
    m_frontend.setProcessChannelMode(QProcess::ForwardedChannels);
}

void TestKernelGuest::findsTheJoystickPluggedAfterStart()
{
    m_backend = std::make_unique<LinuxHidBackend>();
    QVERIFY2(m_backend->watchesHotplug(), "no udev monitor: plug events would be missed");
    QVERIFY(!findJoystick(*m_backend, 0x5606));
    QSignalSpy changed(m_backend.get(), &HidBackend::devicesChanged);

    m_frontend.start();
    QVERIFY(m_frontend.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(findJoystick(*m_backend, 0x5606).has_value(), kPlugTimeoutMs);
    QVERIFY(changed.count() > 0);

    m_joystick = findJoystick(*m_backend, 0x5606);
    QCOMPARE(m_joystick->productName, QStringLiteral("Qorvane Test Joystick"));
    QCOMPARE(m_joystick->featureReportByteLength, 129u); // 128 data bytes + report ID
    QCOMPARE(m_joystick->setupClassGuid, QString::fromLatin1(kHidSetupClassGuid));
    QVERIFY2(m_joystick->path.startsWith(QStringLiteral("/dev/hidraw")), qPrintable(m_joystick->path));
}

void TestKernelGuest::exchangesFeatureReports()
{
    QVERIFY(m_joystick);
    HidResult opened;
    m_connection = m_backend->open(*m_joystick, &opened);
    QVERIFY2(m_connection, qPrintable(opened.detail));

    const Report request = frame(0x12, 0x04);
    HidResult result = m_connection->setFeature(request.data(), request.size());
    QVERIFY2(result, qPrintable(result.detail));
    Report reply{};
    reply[0] = 0x59;
    result = m_connection->getFeature(reply.data(), reply.size());
    QVERIFY2(result, qPrintable(result.detail));
    const JoystickEmulator::ParamBlock defaults = JoystickEmulator::defaultBlock();
    QCOMPARE(reply[5], defaults.flags);
    QVERIFY(std::equal(defaults.table.begin(), defaults.table.end(), reply.begin() + 6));

    Report write = frame(0x11, 0x1B);
    write[6 + 8 * 1 + 3] = 42; // high dead zone of the hidden slot 3
    result = m_connection->setFeature(write.data(), write.size());
    QVERIFY2(result, qPrintable(result.detail));
    const auto after = state();
    QVERIFY(after);
    QCOMPARE(after->table[8 * 1 + 3], 42);
    QCOMPARE(after->codes, (QStringList{QStringLiteral("0012"), QStringLiteral("0011")}));
    QVERIFY2(after->violations == 0, qPrintable(after->violationTexts.join(u'\n')));
}

void TestKernelGuest::seesTheJoystickUnplugged()
{
    QVERIFY(m_connection);
    m_frontend.terminate();
    QVERIFY(m_frontend.waitForFinished(kPlugTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(!findJoystick(*m_backend, 0x5606).has_value(), kPlugTimeoutMs);

    const Report request = frame(0x12, 0x04);
    const HidResult result = m_connection->setFeature(request.data(), request.size());
    QCOMPARE(result.status, HidStatus::DeviceGone);
}

void TestKernelGuest::cleanupTestCase()
{
    if (m_frontend.state() != QProcess::NotRunning) {
        m_frontend.kill();
        m_frontend.waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestKernelGuest)
#include "tst_kernelguest.moc"
