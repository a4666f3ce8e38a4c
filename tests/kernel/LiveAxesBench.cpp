// live_axes_bench_guest --sweeper PID --sweeper-log FILE
//
// The window's side of the Live page's benchmark, inside the kernel test
// guest (guest-live-bench.sh): the window on the real hidraw backend, with
// the emulated stick (started by the script, sweeping on SIGUSR1 and saying
// "swept" in its log when a sweep is over) connected. It prints figures
// only:
//   1. the drawer closed: the window's CPU time over a sweep, and its memory;
//   2. the Live page shown: the window's CPU time over a sweep, the paints,
//      and the age of the newest report at each paint (from its read to the
//      paint), median and 99th percentile; its memory.
#include "LinuxHidBackend.h"
#include "LiveAxesPage.h"
#include "MainForm.h"
#include "Pause.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <signal.h>

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

QByteArray statusLine(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.simplified();
    }
    return {};
}

int sweepsDone(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(file.readAll().count("swept"));
}

// Starts a sweep and runs the event loop until the stick says it is over;
// the CPU seconds and the wall seconds it took.
bool sweep(pid_t sweeper, const QString &log, double *cpu, double *wall)
{
    const int before = sweepsDone(log);
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    if (::kill(sweeper, SIGUSR1) != 0)
        return false;
    while (sweepsDone(log) == before) {
        if (elapsed.elapsed() > 120000)
            return false;
        QTest::qWait(20);
    }
    *cpu = processCpuSeconds() - cpuBefore;
    *wall = static_cast<double>(elapsed.elapsed()) / 1000;
    return true;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5 || arguments[1] != u"--sweeper" || arguments[3] != u"--sweeper-log") {
        std::fputs("usage: live_axes_bench_guest --sweeper PID --sweeper-log FILE\n", stderr);
        return 2;
    }
    const auto sweeper = static_cast<pid_t>(arguments[2].toInt());
    const QString &log = arguments[4];

    QElapsedTimer startUp;
    startUp.start();
    TMainForm window(std::make_unique<LinuxHidBackend>(), realPause);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::printf("LIVE-BENCH: the window is up %lld ms after it was made; %s\n",
                static_cast<long long>(startUp.elapsed()), statusLine("VmRSS").constData());
    QElapsedTimer connecting;
    connecting.start();
    while (!window.Joystick.Device && connecting.elapsed() < 30000)
        QTest::qWait(20);
    if (!window.Joystick.Device) {
        std::puts("LIVE-BENCH: the stick never connected");
        return 1;
    }
    QTest::qWait(1000); // the read on connection

    double cpu = 0;
    double wall = 0;
    if (!sweep(sweeper, log, &cpu, &wall))
        return 1;
    std::printf("LIVE-BENCH: drawer closed: %.3f s CPU over a sweep of %.3f s (%.2f %% of one core); %s\n", cpu, wall,
                cpu / wall * 100, statusLine("VmRSS").constData());

    std::vector<double> ages;
    window.liveAxesPage()->setPaintObserver([&ages](std::chrono::steady_clock::duration age) {
        ages.push_back(std::chrono::duration<double, std::milli>(age).count());
    });
    window.setDrawerOpen(true);
    QTest::qWait(500);
    if (!window.liveAxesPage()->isReading()) {
        std::puts("LIVE-BENCH: the Live page does not read");
        return 1;
    }
    ages.clear();
    if (!sweep(sweeper, log, &cpu, &wall))
        return 1;
    std::printf("LIVE-BENCH: Live page shown: %.3f s CPU over a sweep of %.3f s (%.2f %% of one core); %zu paints "
                "(%.0f a second); %s\n",
                cpu, wall, cpu / wall * 100, ages.size(), static_cast<double>(ages.size()) / wall,
                statusLine("VmRSS").constData());
    std::printf("LIVE-BENCH: age of the newest report at a paint: median %.2f ms, 99th percentile %.2f ms, "
                "most %.2f ms\n",
                percentile(ages, 0.5), percentile(ages, 0.99), percentile(ages, 1.0));
    window.setDrawerOpen(false);
    return 0;
}
