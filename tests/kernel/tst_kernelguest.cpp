// Runs inside the qemu guest of run-kernel-e2e.sh, never on the host: the
// whole program, with its Linux backend, against a real kernel's hidraw
// nodes and uevents, and the emulated joystick on the uhid bus. The window
// is driven like a user would; what reached the joystick is read from the
// front-end's state file. The steps build on each other and run in
// declaration order, as one session of the program.

#include "DecimalSpinEdit.h"
#include "DeviceFilter.h"
#include "Drawer.h"
#include "FairLockQueue.h"
#include "HidDeviceController.h"
#include "HistoryModel.h"
#include "HistoryPage.h"
#include "JoystickEmulator.h"
#include "LinuxHidBackend.h"
#include "LiveAxesPage.h"
#include "LiveAxisBar.h"
#include "MainForm.h"
#include "ParamBlock.h"
#include "StatusImage.h"
#include "StatusMessages.h"
#include "Translation.h"
#include "TryMacros.h"
#include "WindowLanguage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t kVendorId = 0x11C0;
constexpr int kPlugTimeoutMs = 15000; // generous: qemu without KVM is slow

// Keeps one signal off the calling thread while it lives; one that comes
// meanwhile is delivered at its end.
class SignalHeldOff {
public:
    explicit SignalHeldOff(int signal)
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, signal);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    }
    ~SignalHeldOff() { pthread_sigmask(SIG_UNBLOCK, &m_signals, nullptr); }
    SignalHeldOff(const SignalHeldOff &) = delete;
    SignalHeldOff &operator=(const SignalHeldOff &) = delete;

private:
    sigset_t m_signals;
};

// What qorvane-uhid-joystick writes after every frame.
struct FrontendState {
    QString mode;
    JoystickEmulator::ParamTable table{};
    std::uint8_t flags = 0;
    QStringList codes;
    int violations = -1;
    QStringList violationTexts;
    int otherInterfaceRequests = -1; // feature requests that reached the joystick-only interface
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
        } else if (key == u"other-interface-requests") {
            state.otherInterfaceRequests = value.toInt();
        }
    }
    return state;
}

std::optional<HidDeviceInfo> findDevice(const HidBackend &backend, std::uint16_t productId)
{
    for (const HidDeviceInfo &info : backend.devices()) {
        if (info.vendorId == kVendorId && info.productId == productId)
            return info;
    }
    return std::nullopt;
}

// The hidraw node of the joystick, from sysfs alone: found without running
// the event loop, so that the window cannot learn of the joystick first.
QString joystickNode()
{
    const QDir hidraw(QStringLiteral("/sys/class/hidraw"));
    for (const QString &node : hidraw.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile uevent(hidraw.filePath(node + QStringLiteral("/device/uevent")));
        if (uevent.open(QIODevice::ReadOnly) && uevent.readAll().toUpper().contains(":000011C0:00005606")
            && QFileInfo::exists(QStringLiteral("/dev/") + node))
            return QStringLiteral("/dev/") + node;
    }
    return {};
}

// Another program that holds the joystick's node as Qorvane's programs do,
// by flock, for `holdSeconds`; it says "locked" and "released" on its
// output, and lives on after the release until it is stopped, so that its
// end (and the SIGCHLD of it) comes when the test chooses.
class NodeHolder {
public:
    NodeHolder(const QString &node, int holdSeconds)
    {
        QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        if (flock.isEmpty())
            flock = QStringLiteral("/usr/bin/flock");
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("exec 9<>\"$0\"; \"$1\" -x 9 || exit 1; echo locked; sleep \"$2\"; "
                                        "\"$1\" -u 9; echo released; exec sleep 1000"),
                         node, flock, QString::number(holdSeconds)});
    }
    ~NodeHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    NodeHolder(const NodeHolder &) = delete;
    NodeHolder &operator=(const NodeHolder &) = delete;

    // Blocks without the event loop: the window must not move meanwhile.
    bool waitUntilLocked(int timeoutMs) { return waitForLine("locked", timeoutMs, false); }
    // Runs the event loop meanwhile.
    bool waitUntilReleased(int timeoutMs) { return waitForLine("released", timeoutMs, true); }

private:
    bool waitForLine(const char *line, int timeoutMs, bool runEventLoop)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!m_output.contains(line)) {
            if (elapsed.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return false;
            if (runEventLoop)
                QTest::qWait(10);
            else
                m_process.waitForReadyRead(10);
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }

    QProcess m_process;
    QByteArray m_output;
};

// Watches the window's event loop turn while the window waits: a timer
// every 20 ms, and its longest gap then. A window manager pings a window
// the same way and takes it for hung when the answer is late.
class EventLoopProbe {
public:
    static constexpr int kIntervalMs = 20;

    explicit EventLoopProbe(const TMainForm &form)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &form] {
            const qint64 now = m_clock.elapsed();
            if (form.isWaitingForJoystick()) {
                ++m_ticksWhileWaiting;
                m_longestGapMs = std::max(m_longestGapMs, now - m_last);
            }
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    int ticksWhileWaiting() const { return m_ticksWhileWaiting; }
    void report(const char *what) const
    {
        qInfo("%s: the event loop turned %d times while the window waited; its longest gap was %lld ms "
              "(a timer every %d ms)",
              what, m_ticksWhileWaiting, m_longestGapMs, kIntervalMs);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestGapMs = 0;
    int m_ticksWhileWaiting = 0;
};

// Where the build put the window's catalogues.
QString builtCatalogues()
{
    return QStringLiteral(QORVANE_BUILT_CATALOGUES);
}

// The window's catalogue of a language, and the core's sentences looked up
// in it, while this lives; English again after, whatever became of the
// test that installed it.
class InstalledLanguage {
public:
    explicit InstalledLanguage(const QString &language)
        : m_catalogue(installWindowLanguage(*QCoreApplication::instance(), language, builtCatalogues()))
    {
    }
    ~InstalledLanguage()
    {
        if (m_catalogue) {
            QCoreApplication::removeTranslator(m_catalogue);
            delete m_catalogue;
        }
        setTranslationLookup({nullptr, nullptr});
    }
    InstalledLanguage(const InstalledLanguage &) = delete;
    InstalledLanguage &operator=(const InstalledLanguage &) = delete;

    bool installed() const { return m_catalogue != nullptr; }

private:
    QTranslator *m_catalogue;
};

// What the window showed after one step of a session, and every frame the
// stick had seen by then.
struct SessionStep {
    QString status;          // the status line
    QString statusDetail;    // its tooltip
    QString calibration;     // the caption beside the calibration light
    QString connectionLight; // the lights as a screen reader describes them
    QString calibrationLight;
    QStringList codes;
    JoystickEmulator::ParamTable table{};
};

// The steps of a session: before the stick is plugged, after the read on
// connection, after Write and after Default.
struct Session {
    QString writeButton;
    QString defaultButton;
    QString productName;
    std::vector<SessionStep> steps;
};

} // namespace

class TestKernelGuest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithoutAJoystick();
    void connectsWhenTheJoystickIsPlugged();
    void readsTheBlockOnConnect();
    void writesAnEditedValue();
    void restoresDefaultsWithoutRereading();
    void goesGreyWhenUnplugged();
    void readsAgainWhenPluggedBackIn();
    void ignoresTheBootloaderItLeavesFor();
    void reportsAShortReply();
    void readsAStrictJoystickWithALongerReport();
    void writesAndRestoresOnTheStrictJoystick();
    void bootsTheStrictJoystick();
    void usesOnlyTheConfigurationNode_data();
    void usesOnlyTheConfigurationNode();
    void takesTurnsWithTwoQorvanectlLoops();
    void servesWaitingProgramsInTheOrderTheyCame();
    void keepsOneHistoryWithQorvanectl();
    void keepsNoEntryForAWriteLostAsTheStickLeft();
    void undoesFromTheWindowWhatQorvanectlWrote();
    void movesProfilesBetweenTheWindowAndQorvanectl();
    void refusesUndoWhileAnotherProgramHoldsTheStick();
    void readsOnceAnotherProgramLetsGoAtConnection();
    void writesOnceAnotherProgramLetsGo_data();
    void writesOnceAnotherProgramLetsGo();
    void losesTheJoystickDuringTheBootloaderSequence_data();
    void losesTheJoystickDuringTheBootloaderSequence();
    void worksTheSameInAnotherLanguage_data();
    void worksTheSameInAnotherLanguage();
    void drawerClosedReadsNothing();
    void liveAxesShowTheSweep();
    void liveAxesMoveWhileAnotherProgramHoldsTheStick();
    void liveAxesGreyOutWhenUnpluggedAndResume();
    void closingTheDrawerLetsGoOfTheNodes();
    void cleanupTestCase();

private:
    // A new window in whatever language is installed, in place of the one
    // before it, which goes first: only one may work the stick.
    void openWindow();
    // A new window through one session on a stick of its own, plugged for
    // it and unplugged after.
    void runSession(Session &session);
    SessionStep sessionStep() const;
    // The session's texts are the window's, in English or, where
    // `translated`, in the catalogue's other language.
    void checkTexts(const Session &session, bool translated);
    QString statePath() const { return m_dir.filePath(QStringLiteral("joystick.state")); }
    // What the front-end last wrote; empty (violations -1) before it has written.
    FrontendState frontendState() const { return readState(statePath()).value_or(FrontendState{}); }
    bool startFrontend(const QStringList &extraArguments = {});
    bool stopFrontend();
    template <typename T>
    T *widget(const char *name) const
    {
        return m_form->findChild<T *>(QLatin1String(name));
    }
    int connectionLight() const { return widget<StatusImage>("img_Target")->imageIndex(); }
    double editor(int slot, int row) const
    {
        return m_form->ParamEdits.at(static_cast<std::size_t>(slot * 3 + row))->value();
    }
    void click(const char *button) { QTest::mouseClick(widget<QAbstractButton>(button), Qt::LeftButton); }
    bool gridShows(const JoystickEmulator::ParamTable &table) const;
    // A stick of its own serial number, and so a history of its own, read
    // by the window.
    void plugStickOfItsOwn(const QString &serial);
    // The drawer's History page, shown without opening the drawer, which
    // the window would remember.
    HistoryModel *shownHistoryPage();
    QString historyCell(int row, int column) const;
    // qorvanectl's exit code (-1 when it did not end by itself), with what
    // it printed on standard output in *out.
    int runQorvanectl(const QStringList &arguments, QByteArray *out = nullptr) const;
    // The Live page's stick: the configuration node with axes and a
    // joystick-only interface after it, both sweeping on SIGUSR1.
    bool startSweepingStick();
    bool sweep() const { return ::kill(static_cast<pid_t>(m_frontend.processId()), SIGUSR1) == 0; }
    LiveAxesPage *livePage() const { return m_form->liveAxesPage(); }
    // The page's node that carries `axis` and the value it shows of it,
    // read as a screen reader reads the bar; unset before the first report.
    std::optional<qlonglong> liveValue(const char *axis) const;
    // The window's hidraw nodes open at the moment, counted by the system.
    int hidrawNodesOpen() const;
    // What the page shows, for a failure's message.
    QString liveState() const;
    int m_nodesOpenWithDrawerClosed = -1;

    QTemporaryDir m_dir;
    bool m_stepFailed = false;
    QProcess m_frontend;
    std::unique_ptr<TMainForm> m_form;
    const JoystickEmulator::ParamBlock m_defaults = JoystickEmulator::defaultBlock();
};

bool TestKernelGuest::startFrontend(const QStringList &extraArguments)
{
    QFile::remove(statePath());
    m_frontend.setArguments(QStringList{QStringLiteral("--state"), statePath()} + extraArguments);
    m_frontend.start();
    return m_frontend.waitForStarted();
}

bool TestKernelGuest::stopFrontend()
{
    // SIGTERM: the front-end takes its device off the bus, as an unplug would.
    m_frontend.terminate();
    return m_frontend.waitForFinished(kPlugTimeoutMs);
}

void TestKernelGuest::initTestCase()
{
    const QString frontend = qEnvironmentVariable("QORVANE_FRONTEND");
    QVERIFY2(QFileInfo(frontend).isExecutable(), "QORVANE_FRONTEND names no program");
    QVERIFY2(QFileInfo::exists(QStringLiteral("/dev/uhid")), "this kernel offers no /dev/uhid");
    QVERIFY(m_dir.isValid());
    m_frontend.setProgram(frontend);
    m_frontend.setProcessChannelMode(QProcess::ForwardedChannels);
    openWindow();
}

void TestKernelGuest::openWindow()
{
    m_form.reset();
    auto backend = std::make_unique<LinuxHidBackend>();
    QVERIFY2(backend->changeHandle() != kNoChangeHandle, "no udev monitor: plug events would be missed");
    m_form = std::make_unique<TMainForm>(std::move(backend), realPause);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// Each step starts where the one before it left the session; after a
// failure the rest would only wait out their timeouts.
void TestKernelGuest::init()
{
    if (m_stepFailed)
        QSKIP("an earlier step failed");
}

void TestKernelGuest::cleanup()
{
    if (QTest::currentTestFailed())
        m_stepFailed = true;
}

void TestKernelGuest::startsWithoutAJoystick()
{
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 1, kPlugTimeoutMs);
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), QStringLiteral("Joystick not connected"));
}

void TestKernelGuest::connectsWhenTheJoystickIsPlugged()
{
    // Plugged only now, so that the window can learn of it from a uevent alone.
    QVERIFY(startFrontend());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), QStringLiteral("Qorvane Test Joystick"));
    QCOMPARE(m_form->Joystick.FeatureLen, 129); // 128 data bytes and the report ID, from the descriptor
}

void TestKernelGuest::readsTheBlockOnConnect()
{
    TRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("sLabel4")->text(), QStringLiteral("Calibrated"), kPlugTimeoutMs);
    QCOMPARE(widget<StatusImage>("sImage2")->imageIndex(), 0);
    for (int slot = 0; slot < 8; ++slot) {
        QCOMPARE(editor(slot, 0), m_defaults.table[static_cast<std::size_t>(slot)] * 0.1);
        QCOMPARE(editor(slot, 1), m_defaults.table[static_cast<std::size_t>(8 + slot)] * 0.1);
        QCOMPARE(editor(slot, 2), double(m_defaults.table[static_cast<std::size_t>(16 + slot)]));
    }
    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.codes, (QStringList{QStringLiteral("0010"), QStringLiteral("0012")}));
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

void TestKernelGuest::writesAnEditedValue()
{
    m_form->ParamEdits.at(4 * 3 + 1)->setValue(2.3); // Throttle, high dead zone
    m_form->ParamEdits.at(3 * 3 + 2)->setValue(12);  // the hidden slot's resolution travels too
    click("sButton1");

    JoystickEmulator::ParamTable expected = m_defaults.table;
    expected[8 * 1 + 4] = 23;
    expected[8 * 2 + 3] = 12;
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 3, kPlugTimeoutMs);
    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.codes.last(), QStringLiteral("0011"));
    QCOMPARE(joystick.table, expected);
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

void TestKernelGuest::restoresDefaultsWithoutRereading()
{
    click("sButton2");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 4, kPlugTimeoutMs);
    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.codes.last(), QStringLiteral("0013"));
    QCOMPARE(joystick.table, m_defaults.table);
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
    QCOMPARE(editor(4, 1), 2.3); // the grid still shows what was written
}

void TestKernelGuest::goesGreyWhenUnplugged()
{
    QVERIFY(stopFrontend());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 1, kPlugTimeoutMs);
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), QStringLiteral("Qorvane Test Joystick"));
    QCOMPARE(widget<QLabel>("sLabel4")->text(), QStringLiteral("Calibrated"));
}

void TestKernelGuest::readsAgainWhenPluggedBackIn()
{
    m_form->ParamEdits.at(0)->setValue(9.9);
    QVERIFY(startFrontend());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(editor(0, 0), m_defaults.table[0] * 0.1, kPlugTimeoutMs);
    QCOMPARE(frontendState().codes, (QStringList{QStringLiteral("0010"), QStringLiteral("0012")}));
}

void TestKernelGuest::ignoresTheBootloaderItLeavesFor()
{
    click("btnStart"); // blocks for the 2 s the joystick needs to restart

    // Once the window's own backend lists the bootloader, its controller has
    // been told and has offered it to the window.
    TRY_VERIFY_WITH_TIMEOUT(findDevice(m_form->HidCtl->backend(), 0x5608).has_value(), kPlugTimeoutMs);
    QCoreApplication::processEvents();
    QVERIFY(!m_form->Joystick.Device);
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 1, kPlugTimeoutMs);
    QVERIFY(!findDevice(m_form->HidCtl->backend(), 0x5606));

    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.mode, QStringLiteral("bootloader"));
    QCOMPARE(joystick.codes.mid(2),
             (QStringList{QStringLiteral("0010"), QStringLiteral("001c"), QStringLiteral("0058")}));
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

// What hidraw makes of a device that answers with fewer bytes than asked
// for is the kernel's business; the window must see a failed read in it.
void TestKernelGuest::reportsAShortReply()
{
    QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!findDevice(m_form->HidCtl->backend(), 0x5608).has_value(), kPlugTimeoutMs);
    m_form->ParamEdits.at(0)->setValue(9.9);
    QVERIFY(startFrontend({QStringLiteral("--fault"), QStringLiteral("short-reply")}));

    const QString readFailed = failureText(TransferKind::Read, HidResult::failure(HidStatus::TransferFailed, {}));
    TRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("sLabelFX3")->text(), readFailed, kPlugTimeoutMs);
    QCOMPARE(frontendState().codes, (QStringList{QStringLiteral("0010"), QStringLiteral("0012")}));
    QCOMPARE(editor(0, 0), 9.9); // nothing decoded from the partial reply
}

bool TestKernelGuest::gridShows(const JoystickEmulator::ParamTable &table) const
{
    // In tenths for the dead zones, so that 0.30000000000000004 and 0.3 agree.
    for (int slot = 0; slot < 8; ++slot) {
        const auto at = [&](int row) { return long(table[static_cast<std::size_t>(row * 8 + slot)]); };
        if (std::lround(editor(slot, 0) * 10) != at(0) || std::lround(editor(slot, 1) * 10) != at(1)
            || std::lround(editor(slot, 2)) != at(2))
            return false;
    }
    return true;
}

// A joystick whose descriptor declares a second feature report, longer than
// 0x59, and that stalls every transfer not at its report's own length, as
// real devices that check lengths do: 0x59 moves at 129 bytes or not at all.
// It starts uncalibrated, so that the light shows its flag and not the last
// joystick's.
void TestKernelGuest::readsAStrictJoystickWithALongerReport()
{
    QVERIFY(stopFrontend());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 1, kPlugTimeoutMs);
    for (int slot = 0; slot < 8; ++slot) { // nothing like what the joystick holds
        m_form->ParamEdits.at(static_cast<std::size_t>(slot * 3))->setValue(25.0);
        m_form->ParamEdits.at(static_cast<std::size_t>(slot * 3 + 1))->setValue(25.0);
        m_form->ParamEdits.at(static_cast<std::size_t>(slot * 3 + 2))->setValue(12);
    }
    QVERIFY(startFrontend({QStringLiteral("--second-feature-report"), QStringLiteral("--strict-lengths"),
                           QStringLiteral("--uncalibrated")}));
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);

    // A stalled frame shows as a violation at once; no need to wait out the grid.
    TRY_VERIFY_WITH_TIMEOUT(gridShows(m_defaults.table) || frontendState().violations > 0, kPlugTimeoutMs);
    const FrontendState joystick = frontendState();
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
    QCOMPARE(joystick.codes, (QStringList{QStringLiteral("0010"), QStringLiteral("0012")}));
    QVERIFY(gridShows(m_defaults.table));
    QCOMPARE(widget<QLabel>("sLabel4")->text(), QStringLiteral("Not Calibrated"));
    QCOMPARE(widget<StatusImage>("sImage2")->imageIndex(), 2);
}

void TestKernelGuest::writesAndRestoresOnTheStrictJoystick()
{
    m_form->ParamEdits.at(1 * 3 + 0)->setValue(1.7); // Y, low dead zone
    click("sButton1");
    JoystickEmulator::ParamTable expected = m_defaults.table;
    expected[8 * 0 + 1] = 17;
    TRY_VERIFY_WITH_TIMEOUT(frontendState().codes.size() >= 3 || frontendState().violations > 0, kPlugTimeoutMs);
    FrontendState joystick = frontendState();
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
    QCOMPARE(joystick.codes.mid(2), QStringList{QStringLiteral("0011")});
    QCOMPARE(joystick.table, expected);

    click("sButton2");
    TRY_VERIFY_WITH_TIMEOUT(frontendState().codes.size() >= 4 || frontendState().violations > 0, kPlugTimeoutMs);
    joystick = frontendState();
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
    QCOMPARE(joystick.codes.mid(3), QStringList{QStringLiteral("0013")});
    QCOMPARE(joystick.table, m_defaults.table);
}

void TestKernelGuest::bootsTheStrictJoystick()
{
    click("btnStart");
    TRY_VERIFY_WITH_TIMEOUT(findDevice(m_form->HidCtl->backend(), 0x5608).has_value(), kPlugTimeoutMs);
    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.mode, QStringLiteral("bootloader"));
    QCOMPARE(joystick.codes.mid(4),
             (QStringList{QStringLiteral("0010"), QStringLiteral("001c"), QStringLiteral("0058")}));
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

void TestKernelGuest::usesOnlyTheConfigurationNode_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("joystick-only interface after") << QStringLiteral("after");
    QTest::newRow("joystick-only interface before") << QStringLiteral("before");
}

// A composite stick: beside the node that carries report 0x59, a
// joystick-only interface with the same IDs, name and serial and no
// feature report. Wherever it comes, the window works the configuration
// node, and not one request reaches the other.
void TestKernelGuest::usesOnlyTheConfigurationNode()
{
    QFETCH(QString, order);

    QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!findDevice(m_form->HidCtl->backend(), 0x5608).has_value()
                                && !findDevice(m_form->HidCtl->backend(), 0x5606).has_value(),
                            kPlugTimeoutMs);
    m_form->ParamEdits.at(0)->setValue(9.9);
    QVERIFY(startFrontend(
        {QStringLiteral("--second-interface"), order, QStringLiteral("--serial"), QStringLiteral("QS-COMPOSITE")}));
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 2, kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(gridShows(m_defaults.table), kPlugTimeoutMs);
    // Both nodes are listed; the window holds the one with the report.
    int nodes = 0;
    for (const HidDeviceInfo &info : m_form->HidCtl->backend().devices())
        nodes += info.vendorId == kVendorId && info.productId == 0x5606 ? 1 : 0;
    QCOMPARE(nodes, 2);
    QVERIFY(m_form->Joystick.Device);
    QVERIFY(isConfigurationNode(m_form->Joystick.Device->info()));
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), QStringLiteral("Qorvane Test Joystick"));
    QCOMPARE(m_form->Joystick.FeatureLen, 129);

    m_form->ParamEdits.at(0)->setValue(1.2);
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 3, kPlugTimeoutMs);
    QCOMPARE(frontendState().table[0], 12);
    click("sButton2");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 4, kPlugTimeoutMs);
    click("btnStart");
    TRY_VERIFY_WITH_TIMEOUT(findDevice(m_form->HidCtl->backend(), 0x5608).has_value(), kPlugTimeoutMs);

    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.codes, (QStringList{QStringLiteral("0010"), QStringLiteral("0012"), QStringLiteral("0011"),
                                          QStringLiteral("0013"), QStringLiteral("0010"), QStringLiteral("001c"),
                                          QStringLiteral("0058")}));
    QCOMPARE(joystick.mode, QStringLiteral("bootloader"));
    QCOMPARE(joystick.otherInterfaceRequests, 0);
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

// The window and two qorvanectl loops work one stick at once. Each takes
// its turn: the emulator sees no frame between two that belong together
// (it would count an "interleaved" violation), every qorvanectl read-back
// matches what it wrote (else exit 3), and every read comes back whole.
void TestKernelGuest::takesTurnsWithTwoQorvanectlLoops()
{
    // Each qorvanectl loop makes passes of set, show and set back; the window
    // takes its turns for as long as they run, a round every few dozen
    // milliseconds. On two idle cores under TCG that is about a minute and a
    // few hundred rounds in all. A slower machine is told to stop after the
    // pass it is in when the time is up, so that the test counts what was
    // done rather than failing on the clock.
    constexpr int kPasses = 20;
    constexpr int kLoopsTimeMs = 120 * 1000;
    constexpr int kLastPassTimeoutMs = 60 * 1000; // both within Qt's 300 s for a test function
    const QString qorvanectl = qEnvironmentVariable("QORVANE_CTL");
    if (!QFileInfo(qorvanectl).isExecutable())
        QSKIP("QORVANE_CTL names no qorvanectl");

    QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!findDevice(m_form->HidCtl->backend(), 0x5608).has_value(), kPlugTimeoutMs);
    QVERIFY(startFrontend());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 2, kPlugTimeoutMs);

    // A loop prints the number of passes it made.
    const QString stopFile = m_dir.filePath(QStringLiteral("stop-loops"));
    const auto loop = [&](const char *first, const char *second) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString script = QStringLiteral("i=0; while [ $i -lt %1 ] && [ ! -e \"$1\" ]; do "
                                              "\"$0\" set %2 >/dev/null || exit $?; "
                                              "\"$0\" show --json >/dev/null || exit $?; "
                                              "\"$0\" set %3 >/dev/null || exit $?; i=$((i + 1)); done; echo $i");
        process->start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), script.arg(kPasses).arg(QLatin1String(first), QLatin1String(second)),
                        qorvanectl, stopFile});
        return process;
    };
    const std::unique_ptr<QProcess> xLoop = loop("x.dz-low=1.0", "x.dz-low=2.0");
    const std::unique_ptr<QProcess> yLoop = loop("y.dz-high=3.0", "y.dz-high=4.0");
    QVERIFY(xLoop->waitForStarted() && yLoop->waitForStarted());

    // The window's own turns meanwhile: Write, then the read it makes on
    // connection, with the grid's twist column as its mark.
    QElapsedTimer elapsed;
    elapsed.start();
    int windowRounds = 0;
    const QString name = QStringLiteral("Qorvane Test Joystick");
    QString windowFailure;
    const auto check = [&](const char *step) {
        if (widget<QLabel>("sLabelFX3")->text() != name) {
            windowFailure = QStringLiteral("round %1, %2: %3 (%4)")
                                .arg(windowRounds)
                                .arg(QLatin1String(step), widget<QLabel>("sLabelFX3")->text(),
                                     widget<QLabel>("sLabelFX3")->toolTip());
        }
        return windowFailure.isEmpty();
    };
    // A turn that finds a loop's command running waits for it, from the
    // event loop; it is over once the window waits no more.
    const auto turnTaken = [&] {
        QElapsedTimer waited;
        waited.start();
        while (m_form->isWaitingForJoystick() && waited.elapsed() < kPlugTimeoutMs)
            QTest::qWait(5);
        return !m_form->isWaitingForJoystick();
    };
    const auto windowRound = [&] {
        m_form->ParamEdits.at(2 * 3)->setValue(0.1 * (windowRounds % 20));
        click("sButton1");
        if (!turnTaken() || !check("Write"))
            return false;
        m_form->Timer3Timer();
        if (!turnTaken() || !check("read")) // not busy, and a whole reply
            return false;
        if (std::lround(editor(2, 0) * 10) != windowRounds % 20) {
            windowFailure = QStringLiteral("round %1: the read shows %2").arg(windowRounds).arg(editor(2, 0));
            return false;
        }
        return true;
    };
    while ((xLoop->state() != QProcess::NotRunning || yLoop->state() != QProcess::NotRunning)
           && elapsed.elapsed() < kLoopsTimeMs) {
        bool passed = false;
        {
            // uhid turns a signal that comes while it waits for the
            // emulator's reply into EIO, and a loop's end sends this process
            // SIGCHLD. A real stick's transfers are not interruptible, so the
            // signal waits for the round's end, when QProcess takes it to see
            // the loop finish.
            const SignalHeldOff childSignal(SIGCHLD);
            passed = windowRound();
        }
        if (!passed)
            break;
        ++windowRounds;
        QTest::qWait(20);
    }
    QVERIFY2(windowFailure.isEmpty(),
             qPrintable(windowFailure + QLatin1Char('\n') + frontendState().violationTexts.join(u'\n')));
    QVERIFY(QFile(stopFile).open(QIODevice::WriteOnly));
    int passes = 0;
    for (QProcess *process : {xLoop.get(), yLoop.get()}) {
        // waitForFinished() is false for a process that has finished already.
        QVERIFY(process->state() == QProcess::NotRunning || process->waitForFinished(kLastPassTimeoutMs));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        bool counted = false;
        const int loopPasses = process->readAllStandardOutput().trimmed().toInt(&counted);
        QVERIFY(counted && loopPasses >= 1);
        passes += loopPasses;
    }
    QVERIFY2(windowRounds >= 10, qPrintable(QString::number(windowRounds)));
    qInfo("%d window rounds and %d qorvanectl commands in %lld ms", windowRounds, 3 * passes, elapsed.elapsed());

    const FrontendState joystick = frontendState();
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
    // Each loop's pass: two sets (prepare, request, write, prepare, request)
    // and a show (prepare, request); each window round: a write, a prepare
    // and a request.
    QCOMPARE(joystick.codes.size(), 2 + passes * (2 * 5 + 2) + windowRounds * 3);
}

// Three qorvanectl sets come one after another while the stick is held:
// each waits in line on the node, and they write in the order they came,
// whichever of them the scheduler would have woken first.
void TestKernelGuest::servesWaitingProgramsInTheOrderTheyCame()
{
    const QString qorvanectl = qEnvironmentVariable("QORVANE_CTL");
    if (!QFileInfo(qorvanectl).isExecutable())
        QSKIP("QORVANE_CTL names no qorvanectl");
    QVERIFY(m_form->Joystick.Device);
    const std::string node = m_form->Joystick.Device->info().path;

    // This test holds the stick as a Qorvane program does, and looks at the
    // places in line through an open file of its own.
    const int holderFd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    const int lookerFd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    const auto closeBoth = qScopeGuard([&] {
        ::close(holderFd);
        ::close(lookerFd);
    });
    QVERIFY(holderFd >= 0 && lookerFd >= 0);
    FairLockQueue holder(holderFd);
    QVERIFY(holder.mayAskNow());
    QCOMPARE(holder.place(), 1);
    QCOMPARE(::flock(holderFd, LOCK_EX | LOCK_NB), 0);
    const auto placeHeld = [lookerFd](int place) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = place;
        lock.l_len = 1;
        return ::fcntl(lookerFd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    };

    const QStringList values{QStringLiteral("1.1"), QStringLiteral("1.2"), QStringLiteral("1.3")};
    std::vector<std::unique_ptr<QProcess>> sets;
    for (const QString &value : values) {
        auto set = std::make_unique<QProcess>();
        set->setProcessChannelMode(QProcess::ForwardedChannels);
        set->start(qorvanectl, {QStringLiteral("set"), QStringLiteral("x.dz-low=") + value});
        QVERIFY(set->waitForStarted());
        sets.push_back(std::move(set));
        // In line behind the one before it, before the next one starts.
        const int place = holder.place() + static_cast<int>(sets.size());
        TRY_VERIFY_WITH_TIMEOUT(placeHeld(place), kPlugTimeoutMs);
    }
    const qsizetype codesBefore = frontendState().codes.size();
    QVERIFY(::flock(holderFd, LOCK_UN) == 0);
    holder.leave();
    for (const auto &set : sets) {
        QVERIFY(set->waitForFinished(kPlugTimeoutMs));
        QCOMPARE(set->exitStatus(), QProcess::NormalExit);
        QCOMPARE(set->exitCode(), 0);
    }
    QCOMPARE(frontendState().table[0], 13); // the last one's
    QCOMPARE(frontendState().codes.size(), codesBefore + 3 * 5);

    QByteArray out;
    QCOMPARE(runQorvanectl({QStringLiteral("history")}, &out), 0);
    const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 4, out.constData());
    for (qsizetype i = 0; i < values.size(); ++i) { // newest first
        const QString command = QStringLiteral("  qorvanectl set x.dz-low=") + values[values.size() - 1 - i];
        QVERIFY2(lines[i + 1].contains(command + QStringLiteral("  ")), out.constData());
    }
}

// The window and qorvanectl keep one history of the stick and take turns
// on it: undo after the window's Default puts back what the Default
// replaced, and undo after a Write of the window puts back exactly what
// set had written before it. The window sends no frame for its history.
int TestKernelGuest::runQorvanectl(const QStringList &arguments, QByteArray *out) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(qEnvironmentVariable("QORVANE_CTL"), arguments);
    const bool finished = process.waitForFinished(kPlugTimeoutMs);
    if (out)
        *out = process.readAllStandardOutput();
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestKernelGuest::keepsOneHistoryWithQorvanectl()
{
    if (!QFileInfo(qEnvironmentVariable("QORVANE_CTL")).isExecutable())
        QSKIP("QORVANE_CTL names no qorvanectl");
    // qorvanectl's exit code, with what it printed in `out`.
    QByteArray out;
    const auto run = [&](const QStringList &arguments) { return runQorvanectl(arguments, &out); };

    // A stick of its own serial number, and so a history of its own.
    QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
    QVERIFY(startFrontend({QStringLiteral("--serial"), QStringLiteral("QS-HISTORY")}));
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 2, kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Timer3->isActive() && gridShows(m_defaults.table), kPlugTimeoutMs);

    // 1. the window's Write
    m_form->ParamEdits.at(0)->setValue(1.5); // X, low dead zone
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 3, kPlugTimeoutMs);
    const JoystickEmulator::ParamTable windowWrite = frontendState().table;
    QCOMPARE(windowWrite[0], 15);

    // 2. the window's Default
    click("sButton2");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 4, kPlugTimeoutMs);
    QCOMPARE(frontendState().table, m_defaults.table);

    // 3. undo: back to the block the Default replaced
    QCOMPARE(run({QStringLiteral("undo")}), 0);
    QCOMPARE(frontendState().table, windowWrite);

    // 4. set
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("y.dz-high=4.4"), QStringLiteral("rudder.resolution=9")}), 0);
    const JoystickEmulator::ParamTable bySet = frontendState().table;
    QCOMPARE(bySet[8 + 1], 44);

    // 5. the window's Write, over what set wrote
    const qsizetype sent = frontendState().codes.size();
    m_form->ParamEdits.at(2 * 3)->setValue(7.7); // Twist, low dead zone
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), sent + 1, kPlugTimeoutMs);
    QVERIFY(frontendState().table != bySet);

    // 6. undo: exactly what set had written
    QCOMPARE(run({QStringLiteral("undo")}), 0);
    QCOMPARE(frontendState().table, bySet);

    QCOMPARE(run({QStringLiteral("history")}), 0);
    const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 7, out.constData());
    const QStringList commands{QStringLiteral("qorvanectl undo"),
                               QStringLiteral("Qorvane window: Write"),
                               QStringLiteral("qorvanectl set y.dz-high=4.4 rudder.resolution=9"),
                               QStringLiteral("qorvanectl undo"),
                               QStringLiteral("Qorvane window: Default"),
                               QStringLiteral("Qorvane window: Write")};
    for (qsizetype i = 0; i < commands.size(); ++i)
        QVERIFY2(lines[i + 1].contains(QStringLiteral("  ") + commands[i] + QStringLiteral("  ")), out.constData());

    // The window's own frames are its buttons' alone: a write, the
    // defaults, a write; each qorvanectl write is prepare, read, write,
    // prepare, read; history reads nothing, as every entry says what its
    // command wrote.
    const QStringList command{QStringLiteral("0010"), QStringLiteral("0012"), QStringLiteral("0011"),
                              QStringLiteral("0010"), QStringLiteral("0012")};
    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.codes, QStringList({QStringLiteral("0010"), QStringLiteral("0012"), QStringLiteral("0011"),
                                          QStringLiteral("0013")})
                                 + command + command + QStringList{QStringLiteral("0011")} + command);
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

// The window's second Write is lost as the stick leaves the bus. When a
// stick is back in its place (given what the first one held), the window's
// read on connection leaves only the first Write in the history, and undo
// takes that one back.
void TestKernelGuest::keepsNoEntryForAWriteLostAsTheStickLeft()
{
    if (!QFileInfo(qEnvironmentVariable("QORVANE_CTL")).isExecutable())
        QSKIP("QORVANE_CTL names no qorvanectl");
    const QStringList stick{QStringLiteral("--serial"), QStringLiteral("QS-LOST")};
    if (m_frontend.state() != QProcess::NotRunning)
        QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
    QVERIFY(startFrontend(stick + QStringList{QStringLiteral("--vanish-at"), QStringLiteral("0x0011:2")}));
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Timer3->isActive() && gridShows(m_defaults.table), kPlugTimeoutMs);

    m_form->ParamEdits.at(0)->setValue(1.5); // X, low dead zone
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 3, kPlugTimeoutMs);
    const JoystickEmulator::ParamTable firstWrite = frontendState().table;
    m_form->ParamEdits.at(3)->setValue(2.0); // Y, low dead zone
    click("sButton1");
    QVERIFY(m_frontend.waitForFinished(kPlugTimeoutMs)); // it left with the frame
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);

    QVERIFY(startFrontend(stick));
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Timer3->isActive() && m_form->gridHoldsJoystickValues(), kPlugTimeoutMs);
    QCOMPARE(runQorvanectl({QStringLiteral("--no-history"), QStringLiteral("set"), QStringLiteral("x.dz-low=1.5")}), 0);
    QCOMPARE(frontendState().table, firstWrite);

    QByteArray out;
    QCOMPARE(runQorvanectl({QStringLiteral("history"), QStringLiteral("--json")}, &out), 0);
    const QJsonArray list = QJsonDocument::fromJson(out).array();
    QVERIFY2(list.size() == 1, out.constData());
    QCOMPARE(list[0].toObject().value(QStringLiteral("command")).toString(), QStringLiteral("Qorvane window: Write"));
    QVERIFY2(!list[0].toObject().contains(QStringLiteral("unconfirmed")), out.constData());
    QCOMPARE(runQorvanectl({QStringLiteral("undo")}), 0);
    QCOMPARE(frontendState().table, m_defaults.table);
}

void TestKernelGuest::plugStickOfItsOwn(const QString &serial)
{
    if (m_frontend.state() != QProcess::NotRunning)
        QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
    QVERIFY(startFrontend({QStringLiteral("--serial"), serial}));
    // The grid may show the defaults already, from the stick before.
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 2, kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(m_form->Joystick.Device && !m_form->Timer3->isActive() && m_form->gridHoldsJoystickValues()
                                && gridShows(m_defaults.table),
                            kPlugTimeoutMs);
}

HistoryModel *TestKernelGuest::shownHistoryPage()
{
    m_form->drawer()->show();
    m_form->drawer()->pages()->setCurrentWidget(m_form->historyPage());
    return m_form->historyPage()->model();
}

QString TestKernelGuest::historyCell(int row, int column) const
{
    const HistoryModel *model = m_form->historyPage()->model();
    return model->data(model->index(row, column)).toString();
}

// The window's Write, then qorvanectl's set: the History page lists both,
// newest first, as qorvanectl writes them. Undo from the window takes back
// the set in one turn of read, write and read, with the grid showing what
// the stick then holds; a second undo takes back the first, as qorvanectl's
// does, and an entry's values put in the grid step back further.
void TestKernelGuest::undoesFromTheWindowWhatQorvanectlWrote()
{
    if (!QFileInfo(qEnvironmentVariable("QORVANE_CTL")).isExecutable())
        QSKIP("QORVANE_CTL names no qorvanectl");
    plugStickOfItsOwn(QStringLiteral("QS-UNDO"));
    HistoryModel *model = shownHistoryPage();
    QCOMPARE(model->rowCount(), 0);

    m_form->ParamEdits.at(0)->setValue(1.5); // X, low dead zone
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 3, kPlugTimeoutMs);
    const JoystickEmulator::ParamTable windowWrite = frontendState().table;
    QCOMPARE(runQorvanectl({QStringLiteral("set"), QStringLiteral("y.dz-high=4.4")}), 0);
    const JoystickEmulator::ParamTable bySet = frontendState().table;
    QCOMPARE(bySet[8 + 1], 44);

    // Told by the system as qorvanectl writes; a second is the promise, the
    // rest the margin of a loaded guest.
    TRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, kPlugTimeoutMs);
    QCOMPARE(historyCell(0, HistoryModel::ProgramColumn), QStringLiteral("qorvanectl set y.dz-high=4.4"));
    QVERIFY(historyCell(0, HistoryModel::ChangesColumn).startsWith(QStringLiteral("y.dz-high ")));
    QVERIFY(historyCell(0, HistoryModel::ChangesColumn).endsWith(QStringLiteral(" -> 4.4")));
    QCOMPARE(historyCell(1, HistoryModel::ProgramColumn), QStringLiteral("Qorvane window: Write"));
    QVERIFY(historyCell(1, HistoryModel::ChangesColumn).startsWith(QStringLiteral("x.dz-low ")));
    QVERIFY(historyCell(1, HistoryModel::ChangesColumn).endsWith(QStringLiteral(" -> 1.5")));

    const QStringList turn{QStringLiteral("0010"), QStringLiteral("0012"), QStringLiteral("0011"),
                           QStringLiteral("0010"), QStringLiteral("0012")};
    qsizetype sent = frontendState().codes.size();
    click("historyUndo");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), sent + turn.size(), kPlugTimeoutMs);
    QCOMPARE(frontendState().codes.mid(sent), turn);
    QCOMPARE(frontendState().table, windowWrite);
    TRY_VERIFY_WITH_TIMEOUT(gridShows(windowWrite), kPlugTimeoutMs);

    // A second undo returns to where the first began, as qorvanectl's does.
    sent = frontendState().codes.size();
    click("historyUndo");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), sent + turn.size(), kPlugTimeoutMs);
    QCOMPARE(frontendState().table, bySet);
    TRY_VERIFY_WITH_TIMEOUT(gridShows(bySet), kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 4, kPlugTimeoutMs);
    QCOMPARE(historyCell(0, HistoryModel::ProgramColumn), QStringLiteral("Qorvane window: Undo"));
    QCOMPARE(historyCell(1, HistoryModel::ProgramColumn), QStringLiteral("Qorvane window: Undo"));

    // Further back on purpose: what the stick held before the window's
    // Write, put in the grid, goes out with Write alone.
    QCOMPARE(historyCell(3, HistoryModel::ProgramColumn), QStringLiteral("Qorvane window: Write"));
    m_form->historyPage()
        ->findChild<QAbstractItemView *>(QStringLiteral("historyList"))
        ->setCurrentIndex(model->index(3, 0));
    sent = frontendState().codes.size();
    click("historyPutInGrid");
    QVERIFY(gridShows(m_defaults.table));
    QTest::qWait(200);
    QCOMPARE(frontendState().codes.size(), sent);
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), sent + 1, kPlugTimeoutMs);
    QCOMPARE(frontendState().table, m_defaults.table);
    TRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 5, kPlugTimeoutMs);

    QByteArray out;
    QCOMPARE(runQorvanectl({QStringLiteral("history"), QStringLiteral("--json")}, &out), 0);
    QCOMPARE(QJsonDocument::fromJson(out).array().size(), 5);
    const FrontendState joystick = frontendState();
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

// A profile the window saves, qorvanectl loads, and one qorvanectl saves,
// the window loads and writes: the stick is sent the same bytes either way.
void TestKernelGuest::movesProfilesBetweenTheWindowAndQorvanectl()
{
    if (!QFileInfo(qEnvironmentVariable("QORVANE_CTL")).isExecutable())
        QSKIP("QORVANE_CTL names no qorvanectl");
    plugStickOfItsOwn(QStringLiteral("QS-PROFILE"));
    m_form->ParamEdits.at(0)->setValue(2.3);        // X, low dead zone
    m_form->ParamEdits.at(5 * 3 + 1)->setValue(25); // Rudder, high dead zone
    m_form->ParamEdits.at(7 * 3 + 2)->setValue(11); // Right Brake, resolution
    JoystickEmulator::ParamTable grid{};
    for (int slot = 0; slot < 8; ++slot) {
        for (int row = 0; row < 3; ++row)
            grid[static_cast<std::size_t>(row * 8 + slot)] = valueToByte(row, editor(slot, row));
    }
    const QString byWindow = m_dir.filePath(QStringLiteral("by-window.json"));
    QVERIFY(m_form->saveProfile(byWindow));
    QCOMPARE(frontendState().codes.size(), 2); // saving sends nothing
    QCOMPARE(runQorvanectl({QStringLiteral("load"), byWindow}), 0);
    QCOMPARE(frontendState().table, grid);

    QCOMPARE(
        runQorvanectl({QStringLiteral("set"), QStringLiteral("twist.dz-low=7.1"), QStringLiteral("x.resolution=12")}),
        0);
    const JoystickEmulator::ParamTable bySet = frontendState().table;
    const QString byQorvanectl = m_dir.filePath(QStringLiteral("by-qorvanectl.json"));
    QCOMPARE(runQorvanectl({QStringLiteral("save"), byQorvanectl}), 0);
    QCOMPARE(runQorvanectl({QStringLiteral("defaults")}), 0);
    QCOMPARE(frontendState().table, m_defaults.table);

    const qsizetype sent = frontendState().codes.size();
    QVERIFY(m_form->loadProfile(byQorvanectl));
    QVERIFY(gridShows(bySet));
    QCOMPARE(frontendState().codes.size(), sent); // loading sends nothing
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), sent + 1, kPlugTimeoutMs);
    QCOMPARE(frontendState().codes.last(), QStringLiteral("0011"));
    QCOMPARE(frontendState().table, bySet);
    const FrontendState joystick = frontendState();
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

// Undo while another program holds the stick past the bound: it gives up,
// says so, and nothing reaches the stick or its history.
void TestKernelGuest::refusesUndoWhileAnotherProgramHoldsTheStick()
{
    QVERIFY(m_form->Joystick.Device);
    HistoryModel *model = shownHistoryPage();
    TRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0, kPlugTimeoutMs);
    const int entries = model->rowCount();
    const FrontendState before = frontendState();
    NodeHolder holder(QString::fromStdString(m_form->Joystick.Device->info().path), 8);
    QVERIFY(holder.waitUntilLocked(kPlugTimeoutMs));

    click("historyUndo");
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), waitingForJoystickText());
    QVERIFY(holder.waitUntilReleased(kPlugTimeoutMs));
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(),
             failureText(TransferKind::Write, HidResult::failure(HidStatus::Busy, {})));
    QTest::qWait(500);
    QCOMPARE(frontendState().codes, before.codes);
    QCOMPARE(frontendState().table, before.table);
    QCOMPARE(model->rowCount(), entries);
    QVERIFY(!m_form->isWaitingForJoystick());
    // The drawer as the steps after this one expect it: closed, on its
    // first page.
    m_form->drawer()->pages()->setCurrentIndex(0);
    m_form->drawer()->hide();
}

// Another program holds the stick's node (by flock, as Qorvane's programs
// do) when the window connects, for longer than any click would wait. The
// window keeps its event loop turning, says that it waits, and reads the
// stick once it is free; nothing reaches the stick meanwhile.
void TestKernelGuest::readsOnceAnotherProgramLetsGoAtConnection()
{
    if (m_frontend.state() != QProcess::NotRunning)
        QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
    m_form->ParamEdits.at(0)->setValue(9.9);

    // The node is locked before the window's event loop can bring it the
    // joystick's uevent, so the read on connection finds it held.
    QVERIFY(startFrontend());
    QString node;
    QElapsedTimer waited;
    waited.start();
    while ((node = joystickNode()).isEmpty() && waited.elapsed() < kPlugTimeoutMs)
        QThread::msleep(10);
    QVERIFY2(!node.isEmpty(), "the joystick's hidraw node did not appear");
    NodeHolder holder(node, 6);
    QVERIFY(holder.waitUntilLocked(kPlugTimeoutMs));

    const EventLoopProbe probe(*m_form);
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("sLabelFX3")->text(), waitingForJoystickText(), kPlugTimeoutMs);
    QVERIFY(frontendState().codes.isEmpty()); // nothing while it is held
    QVERIFY(holder.waitUntilReleased(kPlugTimeoutMs));
    TRY_VERIFY_WITH_TIMEOUT(gridShows(m_defaults.table), kPlugTimeoutMs);
    probe.report("held 6 s at connection");
    QVERIFY(probe.ticksWhileWaiting() >= 2);

    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), QStringLiteral("Qorvane Test Joystick"));
    const FrontendState joystick = frontendState();
    QCOMPARE(joystick.codes, (QStringList{QStringLiteral("0010"), QStringLiteral("0012")}));
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
}

void TestKernelGuest::writesOnceAnotherProgramLetsGo_data()
{
    QTest::addColumn<int>("holdSeconds");
    QTest::addColumn<bool>("sent");
    QTest::newRow("held 2 s") << 2 << true;
    QTest::newRow("held 8 s, past the bound") << 8 << false;
}

// Write pressed while another program holds the stick: within the bound it
// goes out once the stick is free, with the values read on connection;
// past it, "busy" and nothing sent, even once the stick is free.
void TestKernelGuest::writesOnceAnotherProgramLetsGo()
{
    QFETCH(int, holdSeconds);
    QFETCH(bool, sent);

    QVERIFY(m_form->Joystick.Device);
    QVERIFY(gridShows(m_defaults.table));
    const qsizetype codesBefore = frontendState().codes.size();
    NodeHolder holder(QString::fromStdString(m_form->Joystick.Device->info().path), holdSeconds);
    QVERIFY(holder.waitUntilLocked(kPlugTimeoutMs));

    const EventLoopProbe probe(*m_form);
    click("sButton1");
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), waitingForJoystickText());
    click("sButton1");                                   // a second click asks for nothing more
    QCOMPARE(frontendState().codes.size(), codesBefore); // nothing while it is held
    QVERIFY(holder.waitUntilReleased(kPlugTimeoutMs));
    if (sent) {
        TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), codesBefore + 1, kPlugTimeoutMs);
        QTest::qWait(500);
        const FrontendState joystick = frontendState();
        QCOMPARE(joystick.codes.size(), codesBefore + 1);
        QCOMPARE(joystick.codes.last(), QStringLiteral("0011"));
        QCOMPARE(joystick.table, m_defaults.table); // what was read, and nothing else
        QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));
        QCOMPARE(widget<QLabel>("sLabelFX3")->text(), QStringLiteral("Qorvane Test Joystick"));
    } else {
        QCOMPARE(widget<QLabel>("sLabelFX3")->text(),
                 failureText(TransferKind::Write, HidResult::failure(HidStatus::Busy, {})));
        QTest::qWait(500);
        QCOMPARE(frontendState().codes.size(), codesBefore);
    }
    QVERIFY(!m_form->isWaitingForJoystick());
    probe.report(sent ? "Write while held 2 s" : "Write while held 8 s");
    QVERIFY(probe.ticksWhileWaiting() >= 2);
}

// Pulled out during a command of the bootloader sequence: only the loss of
// the last one, with the joystick gone, is no failure.
void TestKernelGuest::losesTheJoystickDuringTheBootloaderSequence_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("reported");
    // The read on connection sends the first prepare command.
    QTest::newRow("prepare") << QStringLiteral("0x0010:2") << true;
    QTest::newRow("CmdBoot1") << QStringLiteral("0x001c") << true;
    QTest::newRow("CmdBoot2") << QStringLiteral("0x0058") << false;
}

void TestKernelGuest::losesTheJoystickDuringTheBootloaderSequence()
{
    QFETCH(QString, code);
    QFETCH(bool, reported);

    if (m_frontend.state() != QProcess::NotRunning)
        QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
    QVERIFY(startFrontend({QStringLiteral("--vanish-at"), code}));
    TRY_VERIFY_WITH_TIMEOUT(frontendState().codes.contains(QStringLiteral("0012")), kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Timer3->isActive(), kPlugTimeoutMs);
    const QString productName = QString::fromStdString(m_form->Joystick.ProductName);
    QCOMPARE(widget<QLabel>("sLabelFX3")->text(), productName);

    click("btnStart");
    QVERIFY(m_frontend.waitForFinished(kPlugTimeoutMs)); // it leaves the bus for good
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
    QTest::qWait(1500); // past the time the window gives the joystick to leave
    const QString status = widget<QLabel>("sLabelFX3")->text();
    const QStringList failures{failureText(TransferKind::Command, HidResult::failure(HidStatus::TransferFailed, {})),
                               failureText(TransferKind::Command, HidResult::failure(HidStatus::DeviceGone, {}))};
    QVERIFY2(reported ? failures.contains(status) : status == productName, qPrintable(status));
    QCOMPARE(frontendState().mode, QStringLiteral("gone"));
}

SessionStep TestKernelGuest::sessionStep() const
{
    const FrontendState joystick = frontendState();
    return {widget<QLabel>("sLabelFX3")->text(),
            widget<QLabel>("sLabelFX3")->toolTip(),
            widget<QLabel>("sLabel4")->text(),
            widget<StatusImage>("img_Target")->accessibleDescription(),
            widget<StatusImage>("sImage2")->accessibleDescription(),
            joystick.codes,
            joystick.table};
}

void TestKernelGuest::runSession(Session &session)
{
    if (m_frontend.state() != QProcess::NotRunning)
        QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
    QFile::remove(statePath()); // the last stick's frames
    openWindow();
    if (QTest::currentTestFailed())
        return;
    session.writeButton = widget<QAbstractButton>("sButton1")->text();
    session.defaultButton = widget<QAbstractButton>("sButton2")->text();
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 1, kPlugTimeoutMs);
    session.steps.push_back(sessionStep());

    QVERIFY(startFrontend({QStringLiteral("--serial"), QStringLiteral("QS-LANGUAGE")}));
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 2, kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Timer3->isActive() && gridShows(m_defaults.table), kPlugTimeoutMs);
    session.productName = QString::fromStdString(m_form->Joystick.ProductName);
    session.steps.push_back(sessionStep());

    m_form->ParamEdits.at(4 * 3 + 1)->setValue(2.3); // Throttle, high dead zone
    m_form->ParamEdits.at(3 * 3 + 2)->setValue(12);  // the hidden slot's resolution
    click("sButton1");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 3, kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(!m_form->isWaitingForJoystick(), kPlugTimeoutMs);
    session.steps.push_back(sessionStep());

    click("sButton2");
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 4, kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(!m_form->isWaitingForJoystick(), kPlugTimeoutMs);
    session.steps.push_back(sessionStep());
    const FrontendState joystick = frontendState();
    QVERIFY2(joystick.violations == 0, qPrintable(joystick.violationTexts.join(u'\n')));

    QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!m_form->Joystick.Device, kPlugTimeoutMs);
}

void TestKernelGuest::worksTheSameInAnotherLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("de") << QStringLiteral("de");
    QTest::newRow("ja") << QStringLiteral("ja");
}

void TestKernelGuest::checkTexts(const Session &session, bool translated)
{
    // Each text by the English it is written in: what the window shows is
    // that English looked up in the catalogue installed, which in another
    // language has a translation of its own.
    struct Shown {
        QString what;
        QString shown;
        const char *english;
    };
    QCOMPARE(session.steps.size(), std::size_t{4});
    std::vector<Shown> texts{{QStringLiteral("Write button"), session.writeButton, "Write"},
                             {QStringLiteral("Default button"), session.defaultButton, "Default"}};
    const SessionStep &unplugged = session.steps.front();
    texts.push_back({QStringLiteral("status line, unplugged"), unplugged.status, "Joystick not connected"});
    texts.push_back(
        {QStringLiteral("connection light, unplugged"), unplugged.connectionLight, "Joystick not connected"});
    texts.push_back(
        {QStringLiteral("calibration light, unplugged"), unplugged.calibrationLight, "Calibration unknown"});
    const std::array<const char *, 4> stepNames{"unplugged", "after the read on connection", "after Write",
                                                "after Default"};
    for (std::size_t i = 1; i < session.steps.size(); ++i) {
        const SessionStep &step = session.steps[i];
        const QString when = QLatin1String(stepNames[i]);
        texts.push_back({QStringLiteral("calibration caption, ") + when, step.calibration, "Calibrated"});
        texts.push_back({QStringLiteral("connection light, ") + when, step.connectionLight, "Joystick connected"});
        texts.push_back({QStringLiteral("calibration light, ") + when, step.calibrationLight, "Calibrated"});
        // The stick's own name, with no failure behind it.
        QVERIFY2(step.status == session.productName, qPrintable(when + QStringLiteral(": ") + step.status));
        QVERIFY2(step.statusDetail.isEmpty(), qPrintable(when + QStringLiteral(": ") + step.statusDetail));
    }
    for (const Shown &text : texts) {
        const QString catalogue = QCoreApplication::translate("TMainForm", text.english);
        QVERIFY2(text.shown == catalogue,
                 qPrintable(QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(text.what, text.shown, catalogue)));
        QVERIFY2((catalogue != QLatin1String(text.english)) == translated,
                 qPrintable(QStringLiteral("%1: \"%2\"").arg(text.what, catalogue)));
    }
}

// The window in another language, from its built catalogue, through a
// session on the real kernel: what it says before the stick is plugged,
// after the read on connection, after Write and after Default is the
// catalogue's, the stick's own name stays as the stick gives it, and the
// stick sees exactly the frames of the same session in English.
void TestKernelGuest::worksTheSameInAnotherLanguage()
{
    QFETCH(QString, language);

    Session english;
    runSession(english);
    if (QTest::currentTestFailed())
        return;
    checkTexts(english, false);
    if (QTest::currentTestFailed())
        return;

    Session translated;
    {
        const InstalledLanguage installed(language);
        QVERIFY2(installed.installed(),
                 qPrintable(QStringLiteral("no catalogue for %1 in %2").arg(language, builtCatalogues())));
        runSession(translated);
        if (QTest::currentTestFailed())
            return;
        checkTexts(translated, true);
        if (QTest::currentTestFailed())
            return;
    }
    openWindow(); // in English again, for what follows

    QCOMPARE(english.productName, QStringLiteral("Qorvane Test Joystick"));
    QCOMPARE(translated.productName, english.productName);

    // The frames of each step, byte for byte those of English.
    const QStringList read{QStringLiteral("0010"), QStringLiteral("0012")};
    QVERIFY(english.steps[0].codes.isEmpty());
    QCOMPARE(english.steps[1].codes, read);
    QCOMPARE(english.steps[2].codes, read + QStringList{QStringLiteral("0011")});
    QCOMPARE(english.steps[3].codes, (read + QStringList{QStringLiteral("0011"), QStringLiteral("0013")}));
    JoystickEmulator::ParamTable written = m_defaults.table;
    written[8 * 1 + 4] = 23;
    written[8 * 2 + 3] = 12;
    QCOMPARE(english.steps[2].table, written);
    QCOMPARE(english.steps[3].table, m_defaults.table);
    for (std::size_t i = 0; i < english.steps.size(); ++i) {
        QCOMPARE(translated.steps[i].codes, english.steps[i].codes);
        QCOMPARE(translated.steps[i].table, english.steps[i].table);
    }
}

// The sweep of qorvane-uhid-joystick: report i carries Rz = 7 i mod 1024
// on the configuration node and X = i mod 256 on the other. A quarter of
// the fastest rate: hidraw keeps 64 reports for a reader and drops the
// newest beyond them, so that a window slowed down by the sanitizers on an
// emulated CPU keeps more than a quarter of a second of room before the
// last report of the sweep could be lost. The benchmark sweeps at 1000.
constexpr int kSweepReports = 500;
constexpr int kSweepRate = 250;
constexpr qlonglong kLastSweepRz = 7 * (kSweepReports - 1) % 1024;
constexpr qlonglong kLastSweepOtherX = (kSweepReports - 1) % 256;

bool TestKernelGuest::startSweepingStick()
{
    return startFrontend({QStringLiteral("--serial"), QStringLiteral("QS-LIVE"), QStringLiteral("--axes"),
                          QStringLiteral("--second-interface"), QStringLiteral("after"), QStringLiteral("--sweep"),
                          QString::number(kSweepReports), QStringLiteral("--rate"), QString::number(kSweepRate)});
}

std::optional<qlonglong> TestKernelGuest::liveValue(const char *axis) const
{
    for (const auto &node : livePage()->nodes()) {
        for (std::size_t index = 0; index < node->layout().axes.size(); ++index) {
            if (node->layout().axes[index].name != axis)
                continue;
            // The bar of that node and axis, as a screen reader meets it.
            for (LiveAxisBar *bar : livePage()->findChildren<LiveAxisBar *>()) {
                if (&bar->axis() != &node->layout().axes[index])
                    continue;
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
                if (!accessible || !accessible->valueInterface())
                    return std::nullopt;
                const QVariant value = accessible->valueInterface()->currentValue();
                return value.isValid() ? std::optional<qlonglong>(value.toLongLong()) : std::nullopt;
            }
        }
    }
    return std::nullopt;
}

QString TestKernelGuest::liveState() const
{
    QStringList nodes;
    for (const auto &node : livePage()->nodes()) {
        QStringList axes;
        for (std::size_t index = 0; index < node->layout().axes.size(); ++index) {
            const std::optional<std::int64_t> value = node->axisValue(index);
            axes << QStringLiteral("%1=%2").arg(QString::fromStdString(node->layout().axes[index].name),
                                                value ? QString::number(*value) : QStringLiteral("-"));
        }
        nodes << QString::fromStdString(node->path()) + QLatin1Char(' ') + axes.join(u' ');
    }
    const std::optional<qlonglong> rz = liveValue("Rz");
    return QStringLiteral("the page shows %1; its Rz bar %2; %3")
        .arg(nodes.join(QStringLiteral("; ")), rz ? QString::number(*rz) : QStringLiteral("unset"),
             livePage()->statusText());
}

int TestKernelGuest::hidrawNodesOpen() const
{
    int open = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(descriptors.filePath(fd)).startsWith(QLatin1String("/dev/hidraw")))
            ++open;
    }
    return open;
}

// With the drawer closed the window reads no input report: no node beyond
// the one it talks to is open, and the page has no reader.
void TestKernelGuest::drawerClosedReadsNothing()
{
    if (m_frontend.state() != QProcess::NotRunning)
        QVERIFY(stopFrontend());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 1, kPlugTimeoutMs);
    QVERIFY(!m_form->isDrawerOpen());
    QVERIFY(startSweepingStick());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 2, kPlugTimeoutMs); // the read on connection
    // Both nodes are on the bus before the page looks for them.
    TRY_VERIFY_WITH_TIMEOUT(
        nodesOfStick(m_form->HidCtl->backend().devices(), m_form->Joystick.Device->info()).size() == 2, kPlugTimeoutMs);
    // The window keeps the nodes it looked at; the drawer adds none.
    m_nodesOpenWithDrawerClosed = hidrawNodesOpen();
    QVERIFY(sweep());
    QTest::qWait(200); // reports a closed drawer must not read
    QVERIFY(!livePage()->isReading());
    QVERIFY(livePage()->nodes().empty());
    QCOMPARE(hidrawNodesOpen(), m_nodesOpenWithDrawerClosed);
}

// Opened by its toggle, the drawer's Live page reads both nodes of the
// stick and shows the last report of a sweep, sending nothing.
void TestKernelGuest::liveAxesShowTheSweep()
{
    const QStringList codes = frontendState().codes;
    click("drawerToggle");
    QVERIFY(m_form->isDrawerOpen());
    QVERIFY(livePage()->isVisible());
    QVERIFY(livePage()->isReading());
    QCOMPARE(livePage()->nodes().size(), std::size_t{2});
    QCOMPARE(hidrawNodesOpen(), m_nodesOpenWithDrawerClosed + 2);

    QVERIFY(sweep());
    {
        QElapsedTimer waited;
        waited.start();
        while (liveValue("Rz") != kLastSweepRz && waited.elapsed() < kPlugTimeoutMs)
            QTest::qWait(10);
    }
    QVERIFY2(liveValue("Rz") == kLastSweepRz, qPrintable(liveState()));
    // The joystick-only node: the one the window does not talk to.
    const std::string configuration = m_form->Joystick.Device->info().path;
    const auto other = std::find_if(livePage()->nodes().begin(), livePage()->nodes().end(),
                                    [&](const auto &node) { return node->path() != configuration; });
    QVERIFY(other != livePage()->nodes().end());
    TRY_COMPARE_WITH_TIMEOUT((*other)->axisValue(0), std::optional<std::int64_t>(kLastSweepOtherX), kPlugTimeoutMs);
    QVERIFY(livePage()->statusText().isEmpty());
    QCOMPARE(frontendState().codes, codes);
}

// Another program holding the stick, as qorvanectl does around its
// frames, holds up no input report: the page moves through the sweep.
void TestKernelGuest::liveAxesMoveWhileAnotherProgramHoldsTheStick()
{
    const QStringList codes = frontendState().codes;
    NodeHolder holder(QString::fromStdString(m_form->Joystick.Device->info().path), 60);
    QVERIFY(holder.waitUntilLocked(kPlugTimeoutMs));
    QVERIFY(sweep());
    QSet<qlonglong> seen;
    QElapsedTimer waited;
    waited.start();
    while (liveValue("Rz") != kLastSweepRz || seen.size() < 2) {
        if (const std::optional<qlonglong> value = liveValue("Rz"))
            seen.insert(*value);
        if (waited.elapsed() > kPlugTimeoutMs)
            break;
        QTest::qWait(5);
    }
    QCOMPARE(liveValue("Rz"), std::optional<qlonglong>(kLastSweepRz));
    QVERIFY2(seen.size() >= 2, "the page did not move during the sweep");
    QCOMPARE(frontendState().codes, codes);
}

// The stick leaving greys the page out, with its last values and a word on
// why; plugged back in, the page reads it again.
void TestKernelGuest::liveAxesGreyOutWhenUnpluggedAndResume()
{
    QVERIFY(stopFrontend());
    TRY_VERIFY_WITH_TIMEOUT(!livePage()->isReading(), kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 1, kPlugTimeoutMs);
    QVERIFY(livePage()->statusText().contains(QStringLiteral("gone")));
    const QList<LiveAxisBar *> bars = livePage()->findChildren<LiveAxisBar *>();
    QVERIFY(!bars.isEmpty() && !bars.constFirst()->isEnabled());
    QCOMPARE(liveValue("Rz"), std::optional<qlonglong>(kLastSweepRz));
    QVERIFY(hidrawNodesOpen() <= m_nodesOpenWithDrawerClosed);

    QVERIFY(startSweepingStick());
    TRY_COMPARE_WITH_TIMEOUT(connectionLight(), 0, kPlugTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(livePage()->isReading(), kPlugTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(frontendState().codes.size(), 2, kPlugTimeoutMs);
    // The other node may come onto the bus a moment after the first; the
    // page takes it in when the window learns of it.
    TRY_COMPARE_WITH_TIMEOUT(livePage()->nodes().size(), std::size_t{2}, kPlugTimeoutMs);
    QVERIFY(livePage()->statusText().isEmpty());
    QVERIFY(livePage()->findChildren<LiveAxisBar *>().constFirst()->isEnabled());
    QVERIFY(!liveValue("Rz")); // a new stick: nothing shown before its first report
    QVERIFY(sweep());
    TRY_COMPARE_WITH_TIMEOUT(liveValue("Rz"), std::optional<qlonglong>(kLastSweepRz), kPlugTimeoutMs);
}

void TestKernelGuest::closingTheDrawerLetsGoOfTheNodes()
{
    QTest::keyClick(m_form.get(), Qt::Key_F9);
    QVERIFY(!m_form->isDrawerOpen());
    QVERIFY(!livePage()->isReading());
    QCOMPARE(hidrawNodesOpen(), m_nodesOpenWithDrawerClosed);
    QVERIFY(stopFrontend());
}

void TestKernelGuest::cleanupTestCase()
{
    m_form.reset();
    if (m_frontend.state() != QProcess::NotRunning) {
        m_frontend.kill();
        m_frontend.waitForFinished();
    }
}

QTEST_MAIN(TestKernelGuest)
#include "tst_kernelguest.moc"
