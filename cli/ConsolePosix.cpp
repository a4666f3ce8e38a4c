#include "Console.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iostream>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::size_t kDefaultColumns = 80;
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";

volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int)
{
    g_stopRequested = 1;
}

} // namespace

void enableUtf8ConsoleOutput()
{
}

bool isTerminal(const std::ostream &out)
{
    return &out == &std::cout && ::isatty(STDOUT_FILENO) == 1;
}

namespace {
struct sigaction g_previousInterrupt = {};
struct sigaction g_previousTerminate = {};
} // namespace

StopRequests::StopRequests()
{
    g_stopRequested = 0;
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in poll() ends at once with EINTR.
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, &g_previousInterrupt);
    ::sigaction(SIGTERM, &action, &g_previousTerminate);
}

StopRequests::~StopRequests()
{
    ::sigaction(SIGINT, &g_previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &g_previousTerminate, nullptr);
}

bool StopRequests::requested() const
{
    return g_stopRequested != 0;
}

namespace {
struct sigaction g_previousBrokenPipe = {};
} // namespace

ClosedOutputFails::ClosedOutputFails()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, &g_previousBrokenPipe);
}

ClosedOutputFails::~ClosedOutputFails()
{
    ::sigaction(SIGPIPE, &g_previousBrokenPipe, nullptr);
}

#ifdef __linux__
namespace {
// How far below the default a reader thread asks to go. The kernel keeps 64
// input reports for each reader of a hidraw node and drops the rest, so a
// reader must run within 64 report periods of being woken (64 ms at a
// thousand a second); beside a build that keeps every core busy, a fair
// share of the processor can leave it waiting longer. A reader takes little
// of the processor however high it stands, one read a report, so standing
// well ahead of the others costs them next to nothing.
constexpr int kReaderNiceSteps = 10;
constexpr int kHighestNice = -20;
// RLIMIT_NICE counts down from here: a limit of 25 allows nice -5.
constexpr int kNiceLimitBase = 20;
} // namespace
#endif

void raiseCurrentThreadPriority()
{
#ifdef __linux__
    // Linux gives every thread a nice value of its own, set through its
    // thread ID: the reader alone moves, not the thread that prints.
    const id_t thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0)
        return;
    const int wanted = std::max(current - kReaderNiceSteps, kHighestNice);
    if (wanted >= current || ::setpriority(PRIO_PROCESS, thread, wanted) == 0)
        return;
    // Without CAP_SYS_NICE a process may go only as low as RLIMIT_NICE
    // allows; most systems allow nothing (a limit of 0), and then the
    // thread keeps the default like every other.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    const int allowed =
        kNiceLimitBase - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kNiceLimitBase - kHighestNice));
    if (allowed > wanted && allowed < current)
        ::setpriority(PRIO_PROCESS, thread, allowed);
#endif
}

struct TerminalSession::Saved {
    bool keyboard = false; // standard input is a terminal, and its modes are in `modes`
    termios modes{};
};

TerminalSession::TerminalSession(std::ostream &out)
    : m_out(out)
    , m_saved(std::make_unique<Saved>())
{
    if (::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &m_saved->modes) == 0) {
        termios raw = m_saved->modes;
        // Keys one by one and unechoed; Ctrl+C still raises SIGINT.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        m_saved->keyboard = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    m_out << kHideCursor << std::flush;
}

TerminalSession::~TerminalSession()
{
    m_out << kShowCursor << std::flush;
    if (m_saved->keyboard)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &m_saved->modes);
}

char TerminalSession::waitForKey(std::chrono::milliseconds timeout)
{
    if (!m_saved->keyboard) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, static_cast<int>(timeout.count()));
        return 0;
    }
    pollfd keyboard{STDIN_FILENO, POLLIN, 0};
    if (::poll(&keyboard, 1, static_cast<int>(timeout.count())) <= 0 || (keyboard.revents & POLLIN) == 0)
        return 0;
    char key = 0;
    return ::read(STDIN_FILENO, &key, 1) == 1 ? key : 0;
}

std::size_t TerminalSession::columns() const
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultColumns;
}
