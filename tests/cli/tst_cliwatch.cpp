// qorvanectl watch in-process, on the in-memory HID bus: which nodes it
// reads, what it prints of each report, how it ends, and that it sends
// nothing. Its live view is checked line by line through watchViewLines.
#include "MemoryHidBackend.h"
#include "Qorvanectl.h"
#include "WatchView.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <array>
#include <cerrno>
#include <csignal>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The configuration node's own input: report 1 with X and Y of 16 bits
// and four buttons, beside the vendor feature report 0x59 of the frames.
const std::vector<std::uint8_t> kConfigurationDescriptor = {
    0x05, 0x01, 0x09, 0x04, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x00, 0x27, 0xFF, 0xFF,
    0x00, 0x00, 0x75, 0x10, 0x95, 0x02, 0x81, 0x02, 0x05, 0x09, 0x19, 0x01, 0x29, 0x04, 0x25, 0x01, 0x75,
    0x01, 0x95, 0x04, 0x81, 0x02, 0x95, 0x04, 0x81, 0x01, 0xC0, 0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
    0x85, 0x59, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x96, 0x80, 0x00, 0x09, 0x01, 0xB1, 0x02, 0xC0,
};

// The joystick-only interface: the Simulation page's Rudder and Throttle of
// 8 bits, unnumbered.
const std::vector<std::uint8_t> kPedalsDescriptor = {
    0x05, 0x02, 0x09, 0x01, 0xA1, 0x01, 0x09, 0xBA, 0x09, 0xBB, 0x15,
    0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xC0,
};

// Only the vendor feature report: a stick that reports no axes on this node.
const std::vector<std::uint8_t> kFeatureOnlyDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x59, 0x15, 0x00, 0x26,
    0xFF, 0x00, 0x75, 0x08, 0x96, 0x80, 0x00, 0x09, 0x01, 0xB1, 0x02, 0xC0,
};

MemoryHidBackend::DeviceTraits stickNode(const std::string &serial, const std::string &port,
                                         std::vector<std::uint8_t> descriptor, bool configuration)
{
    MemoryHidBackend::DeviceTraits traits;
    traits.serialNumber = serial;
    traits.usbPort = port;
    traits.inputDescriptor = std::move(descriptor);
    traits.featureReportIds.emplace();
    if (configuration)
        traits.featureReportIds->insert(0x59);
    return traits;
}

struct Run {
    int exitCode = -1;
    QStringList lines; // standard output, "time" left out
    QString err;
};

QStringList withoutTime(const QString &text)
{
    static const QRegularExpression time(R"(^\{"time": \d+\.\d{6}, )");
    QStringList lines;
    for (QString line : text.split('\n', Qt::SkipEmptyParts))
        lines << line.replace(time, "{");
    return lines;
}

// How long a watch that runs in the background gets for what takes it
// milliseconds (its first lines, its end after Ctrl+C or a failed write):
// a hundred times that and more, for a loaded machine and the sanitizers.
constexpr std::chrono::seconds kBackgroundBound{10};

class WatchBench {
public:
    MemoryHidBackend backend;

    Run run(const std::vector<std::string> &arguments)
    {
        std::ostringstream out;
        std::ostringstream err;
        Run result;
        result.exitCode = runTo(out, err, arguments);
        result.lines = withoutTime(QString::fromStdString(out.str()));
        result.err = QString::fromStdString(err.str());
        return result;
    }

    int runTo(std::ostream &out, std::ostream &err, const std::vector<std::string> &arguments)
    {
        const HostEnvironment host{[](const char *) -> std::optional<std::string> { return std::nullopt; },
                                   [] { return std::chrono::system_clock::time_point{}; }};
        // watch takes no lock, so it never waits for one.
        const PauseFunction noPause = [](int) {};
        return runQorvanectl(arguments, backend, noPause, StickTurn::Wait{}, host, out, err);
    }
};

// A signal's disposition for the life of the object.
class SignalDisposition {
public:
    SignalDisposition(int signal, void (*handler)(int))
        : m_signal(signal)
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, &m_previous);
    }
    ~SignalDisposition() { ::sigaction(m_signal, &m_previous, nullptr); }
    SignalDisposition(const SignalDisposition &) = delete;
    SignalDisposition &operator=(const SignalDisposition &) = delete;

private:
    int m_signal;
    struct sigaction m_previous = {};
};

class Pipe {
public:
    Pipe()
    {
        if (::pipe2(m_fds.data(), O_CLOEXEC) != 0)
            qFatal("cannot make a pipe");
    }
    ~Pipe()
    {
        closeReadEnd();
        ::close(m_fds[1]);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    int readEnd() const { return m_fds[0]; }
    int writeEnd() const { return m_fds[1]; }
    void closeReadEnd()
    {
        if (m_fds[0] >= 0)
            ::close(m_fds[0]);
        m_fds[0] = -1;
    }

    // What has come through by the time `lines` lines have, or the bound
    // has passed.
    QString readLines(int lines, std::chrono::steady_clock::time_point until)
    {
        QByteArray text;
        while (text.count('\n') < lines) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd readable{readEnd(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                break;
            std::array<char, 4096> chunk;
            const ssize_t got = ::read(readEnd(), chunk.data(), chunk.size());
            if (got <= 0)
                break;
            text.append(chunk.data(), got);
        }
        return QString::fromUtf8(text);
    }

private:
    std::array<int, 2> m_fds{-1, -1};
};

// Standard output as it is when it is a pipe or a file: what is written
// reaches the descriptor when it is flushed or its buffer fills (stdio's
// size), and a write that fails fails the stream.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd)
        : m_fd(fd)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }

protected:
    int overflow(int character) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(character);
            pbump(1);
        }
        return traits_type::not_eof(character);
    }

    int sync() override
    {
        const char *from = pbase();
        while (from < pptr()) {
            const ssize_t written = ::write(m_fd, from, static_cast<std::size_t>(pptr() - from));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return -1;
            from += written;
        }
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return 0;
    }

private:
    int m_fd;
    std::array<char, 4096> m_buffer;
};

// `watch` on a thread of its own, writing to `fd`, stopped as Ctrl+C stops
// it when it has not ended by itself.
class BackgroundWatch {
public:
    BackgroundWatch(WatchBench &bench, int fd, std::vector<std::string> arguments)
        : m_buffer(fd)
        , m_out(&m_buffer)
    {
        m_exitCode =
            std::async(std::launch::async, [this, &bench, arguments] { return bench.runTo(m_out, m_err, arguments); });
    }
    ~BackgroundWatch() { stop(); }
    BackgroundWatch(const BackgroundWatch &) = delete;
    BackgroundWatch &operator=(const BackgroundWatch &) = delete;

    bool running() const { return m_exitCode.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; }

    // Waits for it to end by itself.
    bool ended() const { return m_exitCode.wait_for(kBackgroundBound) == std::future_status::ready; }

    // Its exit code, once it has ended.
    int stop()
    {
        if (!m_exitCode.valid())
            return m_stoppedWith;
        if (running())
            std::raise(SIGINT);
        // A watch that Ctrl+C does not end would hold the test forever.
        if (m_exitCode.wait_for(kBackgroundBound) != std::future_status::ready)
            qFatal("watch did not end within %lld s of Ctrl+C", static_cast<long long>(kBackgroundBound.count()));
        m_stoppedWith = m_exitCode.get();
        return m_stoppedWith;
    }

    QString err() const { return QString::fromStdString(m_err.str()); }

private:
    // Ctrl+C that comes once watch has ended (and put the default back)
    // must not end the test.
    SignalDisposition m_interruptIgnored{SIGINT, SIG_IGN};
    DescriptorOutput m_buffer;
    std::ostream m_out;
    std::ostringstream m_err;
    std::future<int> m_exitCode;
    int m_stoppedWith = -1;
};

QStringList linesOf(const Run &run, const QString &node)
{
    return run.lines.filter("\"node\": \"" + node + "\"");
}

} // namespace

class TestCliWatch : public QObject {
    Q_OBJECT

private slots:
    void everyReportOfEveryNodeOfTheStick_data();
    void everyReportOfEveryNodeOfTheStick();
    void countStopsAtOnce();
    void stickGoingAway();
    void linesReachAPipeWhileItRuns();
    void closedOutput_data();
    void closedOutput();
    void stickWithoutAxes();
    void badOptions_data();
    void badOptions();
    void viewLines_data();
    void viewLines();
};

void TestCliWatch::everyReportOfEveryNodeOfTheStick_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--json") << QStringList{"watch", "--json", "--count", "5"};
    QTest::newRow("output no terminal") << QStringList{"watch", "--count", "5"};
}

// The configuration node and the stick's second node (same serial) are
// both read, another stick is not, and not a frame or a lock reaches the
// stick: it runs while another program holds the lock.
void TestCliWatch::everyReportOfEveryNodeOfTheStick()
{
    QFETCH(QStringList, arguments);
    WatchBench bench;
    MemoryHidBackend::DeviceTraits configuration = stickNode("QS-1", "1-2", kConfigurationDescriptor, true);
    configuration.inputReports = {{0x01, 0x00, 0x00, 0xFF, 0xFF, 0x05},
                                  {0x01, 0x00, 0x80, 0x34, 0x12, 0x00},
                                  {0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0A}};
    MemoryHidBackend::DeviceTraits pedals = stickNode("QS-1", "1-2", kPedalsDescriptor, false);
    pedals.inputReports = {{0x00, 0x10, 0xF0}, {0x00, 0x80, 0x00}};
    MemoryHidBackend::DeviceTraits other = stickNode("QS-2", "1-3", kPedalsDescriptor, false);
    other.inputReports = {{0x00, 0x01, 0x02}};
    const int configurationNode = bench.backend.plug(configuration);
    const int pedalsNode = bench.backend.plug(pedals);
    const int otherNode = bench.backend.plug(other);
    bench.backend.setLockedElsewhere(configurationNode, true);

    std::vector<std::string> words{"--device", "QS-1"};
    for (const QString &argument : arguments)
        words.push_back(argument.toStdString());
    const Run run = bench.run(words);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 5);
    const QString configurationPath = "/dev/memhid" + QString::number(configurationNode);
    const QString pedalsPath = "/dev/memhid" + QString::number(pedalsNode);
    QCOMPARE(linesOf(run, configurationPath), (QStringList{
                                                  "{\"node\": \"" + configurationPath
                                                      + "\", \"report\": 1, \"axes\": {\"X\": 0, \"Y\": 65535}, "
                                                        "\"buttons\": [1, 3]}",
                                                  "{\"node\": \"" + configurationPath
                                                      + "\", \"report\": 1, \"axes\": {\"X\": 32768, \"Y\": 4660}, "
                                                        "\"buttons\": []}",
                                                  "{\"node\": \"" + configurationPath
                                                      + "\", \"report\": 1, \"axes\": {\"X\": 65535, \"Y\": 0}, "
                                                        "\"buttons\": [2, 4]}",
                                              }));
    QCOMPARE(linesOf(run, pedalsPath), (QStringList{
                                           "{\"node\": \"" + pedalsPath
                                               + "\", \"report\": 0, \"axes\": {\"Rudder\": 16, \"Throttle\": 240}, "
                                                 "\"buttons\": []}",
                                           "{\"node\": \"" + pedalsPath
                                               + "\", \"report\": 0, \"axes\": {\"Rudder\": 128, \"Throttle\": 0}, "
                                                 "\"buttons\": []}",
                                       }));
    QVERIFY(run.err.contains("watching " + configurationPath + " and " + pedalsPath));
    QVERIFY(bench.backend.transfers().empty());
    QCOMPARE(bench.backend.openCount(configurationNode), 0);
    QCOMPARE(bench.backend.inputOpenCount(otherNode), 0);
}

void TestCliWatch::countStopsAtOnce()
{
    WatchBench bench;
    MemoryHidBackend::DeviceTraits configuration = stickNode("", "", kConfigurationDescriptor, true);
    configuration.inputReports.assign(10, {0x01, 0x01, 0x00, 0x02, 0x00, 0x00});
    bench.backend.plug(configuration);
    const Run run = bench.run({"watch", "--count", "3"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 3);
    QVERIFY(run.lines.front().endsWith("\"axes\": {\"X\": 1, \"Y\": 2}, \"buttons\": []}"));
}

// What came before the stick went is printed; then a message and exit 1.
void TestCliWatch::stickGoingAway()
{
    WatchBench bench;
    MemoryHidBackend::DeviceTraits configuration = stickNode("", "", kConfigurationDescriptor, true);
    configuration.inputReports = {{0x01, 0x07, 0x00, 0x09, 0x00, 0x00}};
    configuration.vanishAfterInput = true;
    bench.backend.plug(configuration);
    const Run run = bench.run({"watch"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines.size(), 1);
    QVERIFY2(run.err.contains("qorvanectl: the joystick went away while watching it"), qPrintable(run.err));
}

// Read over a pipe while watch runs on: each line is there as soon as its
// report is, not when the buffer fills or watch ends. The stick sends two
// reports and then nothing, as a stick at rest does.
void TestCliWatch::linesReachAPipeWhileItRuns()
{
    WatchBench bench;
    MemoryHidBackend::DeviceTraits configuration = stickNode("", "", kConfigurationDescriptor, true);
    configuration.inputReports = {{0x01, 0x07, 0x00, 0x09, 0x00, 0x00}, {0x01, 0x08, 0x00, 0x0A, 0x00, 0x01}};
    const QString path = "/dev/memhid" + QString::number(bench.backend.plug(configuration));
    Pipe pipe;
    BackgroundWatch watch(bench, pipe.writeEnd(), {"watch", "--json"});

    const QString shown = pipe.readLines(2, std::chrono::steady_clock::now() + kBackgroundBound);
    const bool runningAfterTheLines = watch.running();
    const int exitCode = watch.stop();
    QVERIFY2(runningAfterTheLines, qPrintable(watch.err()));
    QCOMPARE(withoutTime(shown), (QStringList{
                                     "{\"node\": \"" + path
                                         + "\", \"report\": 1, \"axes\": {\"X\": 7, \"Y\": 9}, "
                                           "\"buttons\": []}",
                                     "{\"node\": \"" + path
                                         + "\", \"report\": 1, \"axes\": {\"X\": 8, \"Y\": 10}, "
                                           "\"buttons\": [1]}",
                                 }));
    QCOMPARE(exitCode, 0);
}

void TestCliWatch::closedOutput_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a pipe whose reader has gone") << true;
    QTest::newRow("a full disk") << false;
}

// Without --count only the output can end a watch that no one reads any
// more: the first line that cannot be written ends it, with exit 1.
void TestCliWatch::closedOutput()
{
    QFETCH(bool, pipe);
    WatchBench bench;
    MemoryHidBackend::DeviceTraits configuration = stickNode("", "", kConfigurationDescriptor, true);
    configuration.inputReports = {{0x01, 0x07, 0x00, 0x09, 0x00, 0x00}};
    bench.backend.plug(configuration);
    Pipe reportPipe;
    reportPipe.closeReadEnd();
    const int full = pipe ? -1 : ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (!pipe && full < 0)
        QSKIP("this system has no /dev/full");
    // The default, whatever the test was started with: a write to the
    // closed pipe that watch does not expect ends the whole test.
    const SignalDisposition brokenPipeEnds(SIGPIPE, SIG_DFL);
    {
        BackgroundWatch watch(bench, pipe ? reportPipe.writeEnd() : full, {"watch", "--json"});
        const bool ended = watch.ended();
        const int exitCode = watch.stop();
        QVERIFY2(ended, "watch went on writing to an output that takes nothing");
        QCOMPARE(exitCode, 1);
        QVERIFY2(watch.err().contains("qorvanectl: cannot write the reports: the output was closed or is full"),
                 qPrintable(watch.err()));
    }
    if (full >= 0)
        ::close(full);
}

void TestCliWatch::stickWithoutAxes()
{
    WatchBench bench;
    const int node = bench.backend.plug(stickNode("QS-1", "", kFeatureOnlyDescriptor, true));
    const Run run = bench.run({"watch", "--json"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("qorvanectl: this stick reports no axes"), qPrintable(run.err));
    QVERIFY(run.lines.isEmpty());
    QVERIFY(bench.backend.transfers().empty());
    QCOMPARE(bench.backend.openCount(node), 0);
}

void TestCliWatch::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("count 0") << QStringList{"watch", "--count", "0"} << "--count";
    QTest::newRow("count negative") << QStringList{"watch", "--count", "-3"} << "--count";
    QTest::newRow("count not a number") << QStringList{"watch", "--count", "many"} << "--count";
    QTest::newRow("count without value") << QStringList{"watch", "--count"} << "--count";
    QTest::newRow("unknown option") << QStringList{"watch", "--fast"} << "--fast";
    QTest::newRow("stray argument") << QStringList{"watch", "x"} << "x";
}

void TestCliWatch::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    WatchBench bench;
    MemoryHidBackend::DeviceTraits configuration = stickNode("", "", kConfigurationDescriptor, true);
    configuration.inputReports = {{0x01, 0x07, 0x00, 0x09, 0x00, 0x00}};
    const int node = bench.backend.plug(configuration);
    std::vector<std::string> words;
    for (const QString &argument : arguments)
        words.push_back(argument.toStdString());
    const Run run = bench.run(words);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(bench.backend.inputOpenCount(node), 0);
}

void TestCliWatch::viewLines_data()
{
    QTest::addColumn<std::optional<std::int64_t>>("value");
    QTest::addColumn<QString>("line");
    // X from -100 to 100 on a bar of 11 cells: the centre is cell 5.
    QTest::newRow("no report yet") << std::optional<std::int64_t>() << "  X              -       -  [-----|-----]";
    QTest::newRow("centre") << std::optional<std::int64_t>(0) << "  X              0  50.0 %  [-----|-----]";
    QTest::newRow("minimum") << std::optional<std::int64_t>(-100) << "  X           -100   0.0 %  [=====|-----]";
    QTest::newRow("a little up") << std::optional<std::int64_t>(25) << "  X             25  62.5 %  [-----|=----]";
    QTest::newRow("maximum") << std::optional<std::int64_t>(100) << "  X            100 100.0 %  [-----|=====]";
    QTest::newRow("beyond the range") << std::optional<std::int64_t>(150)
                                      << "  X            150 125.0 %  [-----|=====]";
}

void TestCliWatch::viewLines()
{
    QFETCH(std::optional<std::int64_t>, value);
    QFETCH(QString, line);
    InputLayout layout;
    layout.axes.push_back({"X", kGenericDesktopPage, 0x30, -100, 100, {0, 0, 8}});
    layout.axes.push_back({"Throttle", kSimulationPage, 0xBB, 0, 0, {0, 8, 8}}); // an empty range
    layout.buttons.push_back({2, {0, 16, 1}});
    layout.buttons.push_back({7, {0, 17, 1}});
    InputState node("/dev/hidraw5", layout);
    InputReading reading;
    if (value)
        reading.axes.push_back({0, *value});
    reading.axes.push_back({1, 3});
    reading.buttons = {{0, false}, {1, true}};
    node.apply(reading);

    // Width 41 leaves the bar its smallest size.
    const std::vector<std::string> lines = watchViewLines("Stick; q or Ctrl+C stops", {node}, 41);
    QCOMPARE(lines.size(), std::size_t{5});
    QCOMPARE(QString::fromStdString(lines[0]), QString("Stick; q or Ctrl+C stops"));
    QCOMPARE(QString::fromStdString(lines[1]), QString("/dev/hidraw5"));
    QCOMPARE(QString::fromStdString(lines[2]), line);
    QCOMPARE(QString::fromStdString(lines[3]), QString("  Throttle       3       -  [-----|-----]"));
    QCOMPARE(QString::fromStdString(lines[4]), QString("  buttons down: 7"));
}

QTEST_GUILESS_MAIN(TestCliWatch)
#include "tst_cliwatch.moc"
