#include "Console.h"
#include "WindowsApi.h"

#include <atomic>
#include <iostream>
#include <streambuf>
#include <string>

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

// Hands what one stream writes to the console as UTF-16 (WriteConsoleW),
// which the console shows whatever its code page: the UTF-8 bytes
// themselves would be read in that code page, most often an OEM one in
// which they are garbage. Nothing is held back but the first bytes of a
// character whose last ones are still to come, so that the text appears as
// soon as it is written, as it did before, and in the order cout and cerr
// write it.
class Utf16ConsoleBuffer : public std::streambuf {
public:
    explicit Utf16ConsoleBuffer(HANDLE console)
        : m_console(console)
    {
    }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char *text, std::streamsize count) override
    {
        m_pending.append(text, static_cast<std::size_t>(count));
        return writeWholeCharacters() ? count : 0;
    }

private:
    // The length of text up to the end of its last whole character: all of
    // it, unless the bytes of the last one have not all come yet.
    static std::size_t wholeCharacters(const std::string &text)
    {
        for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
            const auto byte = static_cast<unsigned char>(text[text.size() - back]);
            if ((byte & 0xc0) == 0x80)
                continue; // a continuation byte: its first byte is further back
            const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
            return length > back ? text.size() - back : text.size();
        }
        return text.size();
    }

    bool writeWholeCharacters()
    {
        const std::size_t whole = wholeCharacters(m_pending);
        if (whole == 0)
            return true;
        const int wideLength = MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(whole), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(whole), wide.data(), wideLength);
        m_pending.erase(0, whole);
        for (std::size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            if (!WriteConsoleW(m_console, wide.data() + done, static_cast<DWORD>(wide.size() - done), &written, nullptr)
                || written == 0)
                return false;
            done += written;
        }
        return true;
    }

    HANDLE m_console;
    std::string m_pending;
};

void writeToConsoleAsUtf16(std::ostream &stream, DWORD standardHandle)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
        return;
    stream.flush();
    // Never deleted: the streams write to it until the program's very end.
    stream.rdbuf(new Utf16ConsoleBuffer(handle));
}

} // namespace

void enableUtf8ConsoleOutput()
{
    writeToConsoleAsUtf16(std::cout, STD_OUTPUT_HANDLE);
    writeToConsoleAsUtf16(std::cerr, STD_ERROR_HANDLE);
}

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
