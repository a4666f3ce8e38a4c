#include "Console.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <iostream>

#include <conio.h>
#include <io.h>

namespace {

constexpr std::size_t kDefaultColumns = 80;
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";

std::atomic<bool> g_stopRequested{false};

// Runs on a thread of the system's; returning TRUE keeps the process alive.
BOOL WINAPI requestStop(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        g_stopRequested = true;
        return TRUE;
    }
    return FALSE;
}

} // namespace

bool isTerminal(const std::ostream &out)
{
    return &out == &std::cout && _isatty(_fileno(stdout)) != 0;
}

StopRequests::StopRequests()
{
    g_stopRequested = false;
    SetConsoleCtrlHandler(requestStop, TRUE);
}

StopRequests::~StopRequests()
{
    SetConsoleCtrlHandler(requestStop, FALSE);
}

bool StopRequests::requested() const
{
    return g_stopRequested;
}

// Windows has no SIGPIPE: a write to a closed pipe fails as it is.
ClosedOutputFails::ClosedOutputFails() = default;
ClosedOutputFails::~ClosedOutputFails() = default;

// The readers keep the default priority here: hid.dll keeps 512 reports for
// each of them (WindowsHidInput.cpp), half a second at a thousand a second,
// eight times what the Linux kernel keeps.
void raiseCurrentThreadPriority()
{
}

struct TerminalSession::Saved {
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD outputMode = 0;
    bool outputModeSaved = false;
    bool keyboard = false; // standard input is a console
};

TerminalSession::TerminalSession(std::ostream &out)
    : m_out(out)
    , m_saved(std::make_unique<Saved>())
{
    // The view moves the cursor with escape sequences, which a console
    // interprets only when asked to (Windows 10 on).
    m_saved->output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(m_saved->output, &m_saved->outputMode)) {
        m_saved->outputModeSaved = true;
        SetConsoleMode(m_saved->output, m_saved->outputMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    DWORD inputMode = 0;
    m_saved->keyboard = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &inputMode) != 0;
    m_out << kHideCursor << std::flush;
}

TerminalSession::~TerminalSession()
{
    m_out << kShowCursor << std::flush;
    if (m_saved->outputModeSaved)
        SetConsoleMode(m_saved->output, m_saved->outputMode);
}

char TerminalSession::waitForKey(std::chrono::milliseconds timeout)
{
    // _kbhit() reads the console's key events; a wait on the input handle
    // ends for mouse and focus events too, so it only shortens the sleep.
    if (!m_saved->keyboard) {
        Sleep(static_cast<DWORD>(timeout.count()));
        return 0;
    }
    if (!_kbhit())
        WaitForSingleObject(GetStdHandle(STD_INPUT_HANDLE), static_cast<DWORD>(timeout.count()));
    if (!_kbhit())
        return 0;
    return static_cast<char>(_getch());
}

std::size_t TerminalSession::columns() const
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(m_saved->output, &info)) {
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0)
            return static_cast<std::size_t>(width);
    }
    return kDefaultColumns;
}
