// live_axes_bench_host [SECONDS]
//
// The Live page's cost on this machine's own CPU: the window on the
// in-memory backend, its stick sweeping X at 1000 reports a second, for
// SECONDS (5 unless told) with the drawer closed and then with the Live
// page shown; once with the stick's node watched by the event loop (as
// hidraw's is) and once read by a waiting thread (as hid.dll's is). It
// prints figures only:
//   - the process's CPU time per second of sweep;
//   - the paints of a new report a second;
//   - the age of the report shown at each paint, from when the stick sent
//     it and from when the page read it: median, 99th percentile, most.
// Run it off screen: QT_QPA_PLATFORM=offscreen live_axes_bench_host
#include "InputLayoutText.h"
#include "LiveAxesPage.h"
#include "MainForm.h"
#include "MemoryHidBackend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::microseconds kReportPeriod{1000};

// The emulator's configuration node: report 1 with X and Y of 12 bits, Rz
// of 10, a signed throttle and eight buttons.
const QByteArray kStickDescriptor = "05010904a1018501"
                                    "09300931150026ff0f750c95028102"
                                    "0935150026ff03750a95018102750695018103"
                                    "050209bb1581257f750895018102"
                                    "05091901290815002501750195088102"
                                    "c0";
constexpr std::uint64_t kSweep = 2 * 4095; // X up and down again

// Report n of the sweep: X goes up and down by one a report, button 1 is
// down while it goes down, Y counts the sweeps; so the values shown tell
// which report they came from.
std::vector<std::uint8_t> sweepReport(std::uint64_t n)
{
    const auto step = static_cast<unsigned>(n % kSweep);
    const bool down = step >= 4095;
    const unsigned x = down ? static_cast<unsigned>(kSweep) - step : step;
    const auto y = static_cast<unsigned>(n / kSweep % 4096);
    const unsigned rz = x / 4;
    return {0x01,
            static_cast<std::uint8_t>(x & 0xFF),
            static_cast<std::uint8_t>((x >> 8) | ((y & 0x0F) << 4)),
            static_cast<std::uint8_t>(y >> 4),
            static_cast<std::uint8_t>(rz & 0xFF),
            static_cast<std::uint8_t>(rz >> 8),
            0x40,
            static_cast<std::uint8_t>(down ? 0x01 : 0x00)};
}

// Which report of the sweep the node shows.
std::optional<std::uint64_t> reportShown(const LiveNode &node)
{
    if (!node.axisValue(0) || !node.axisValue(1))
        return std::nullopt;
    const auto x = static_cast<std::uint64_t>(*node.axisValue(0));
    const auto y = static_cast<std::uint64_t>(*node.axisValue(1));
    const std::uint64_t step = node.buttonDown(0) ? kSweep - x : x;
    return y * kSweep + step;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

// Runs the window's own event loop for `ms`; the CPU seconds and the wall
// seconds it took.
void runFor(int ms, double *cpu, double *wall)
{
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    *cpu = processCpuSeconds() - cpuBefore;
    *wall = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
}

struct Ages {
    std::vector<double> sinceSent;
    std::vector<double> sinceRead;
};

void printAges(const char *what, const std::vector<double> &ages)
{
    std::printf("  age of the report shown, from %s: median %.2f ms, 99th percentile %.2f ms, most %.2f ms\n", what,
                percentile(ages, 0.5), percentile(ages, 0.99), percentile(ages, 1.0));
}

// One stick, one way of reading it: the drawer closed, then the page shown.
bool measure(bool watchable, int seconds)
{
    auto *backend = new MemoryHidBackend;
    TMainForm window{std::unique_ptr<HidBackend>(backend)};
    window.setHistoryEnvironment({[](const char *name) -> std::optional<std::string> {
                                      return std::string_view(name) == "QORVANE_NO_HISTORY"
                                                 ? std::optional<std::string>("1")
                                                 : std::nullopt;
                                  },
                                  [] { return std::chrono::system_clock::time_point{}; }});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;

    // When report 0 of the reader now open was due: the others follow a
    // period apart.
    std::atomic<Clock::rep> sweepStart{0};
    MemoryHidBackend::DeviceTraits stick;
    stick.inputDescriptor = bytes(kStickDescriptor);
    MemoryHidBackend::DeviceTraits::InputFeed feed;
    feed.period = kReportPeriod;
    feed.watchable = watchable;
    feed.report = [&sweepStart](std::uint64_t n, Clock::time_point due) {
        if (n == 0)
            sweepStart = due.time_since_epoch().count();
        return sweepReport(n);
    };
    stick.inputFeed = feed;
    backend->plug(stick);
    QElapsedTimer connecting;
    connecting.start();
    // Connecting takes a few milliseconds; a minute leaves room for a
    // machine busy with other work.
    while (!window.Joystick.Device && connecting.elapsed() < 60000)
        QTest::qWait(20);
    if (!window.Joystick.Device) {
        std::puts("the window did not connect to the stick");
        return false;
    }
    QTest::qWait(1000); // the read on connection

    std::printf("%s:\n", watchable ? "the node watched by the event loop (as hidraw)"
                                   : "the node read by a waiting thread (as hid.dll)");
    double cpu = 0;
    double wall = 0;
    runFor(seconds * 1000, &cpu, &wall);
    std::printf("  drawer closed: %.3f s CPU in %.3f s (%.2f %% of one core)\n", cpu, wall, cpu / wall * 100);

    Ages ages;
    LiveAxesPage *page = window.liveAxesPage();
    page->setPaintObserver([&](Clock::duration sinceRead) {
        const Clock::time_point now = Clock::now();
        ages.sinceRead.push_back(milliseconds(sinceRead));
        if (const std::optional<std::uint64_t> n = reportShown(*page->nodes().front())) {
            const Clock::time_point sent =
                Clock::time_point(Clock::duration(sweepStart.load()))
                + static_cast<Clock::rep>(*n) * std::chrono::duration_cast<Clock::duration>(kReportPeriod);
            ages.sinceSent.push_back(milliseconds(now - sent));
        }
    });
    window.setDrawerOpen(true);
    QTest::qWait(300);
    if (!page->isReading() || page->nodes().size() != 1) {
        std::puts("the Live page does not read the stick");
        return false;
    }
    ages = {};
    runFor(seconds * 1000, &cpu, &wall);
    page->setPaintObserver({});
    std::printf("  Live page shown: %.3f s CPU in %.3f s (%.2f %% of one core); %zu paints (%.1f a second)\n", cpu,
                wall, cpu / wall * 100, ages.sinceRead.size(), static_cast<double>(ages.sinceRead.size()) / wall);
    printAges("when the stick sent it", ages.sinceSent);
    printAges("when the page read it", ages.sinceRead);
    window.setDrawerOpen(false);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The drawer's state is not the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int seconds = arguments.size() == 2 ? arguments[1].toInt() : 5;
    if (arguments.size() > 2 || seconds <= 0) {
        std::fputs("usage: live_axes_bench_host [SECONDS]\n", stderr);
        return 2;
    }
    std::printf("%d s of a sweep at %lld reports a second\n", seconds,
                static_cast<long long>(std::chrono::seconds(1) / kReportPeriod));
    return measure(true, seconds) && measure(false, seconds) ? 0 : 1;
}
