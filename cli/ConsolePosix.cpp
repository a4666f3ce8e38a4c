#include "Console.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iostream>

#include <poll.h>
#include <sys/ioctl.h>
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
