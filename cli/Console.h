#pragma once

// The terminal that `watch` draws on and listens to, and what else it asks
// of the system, one file per system (ConsolePosix.cpp, ConsoleWindows.cpp).

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <memory>

// Text written to std::cout and std::cerr reaches a console as the UTF-8
// it is written in, whatever code page the console is set to (Windows;
// elsewhere the terminal takes UTF-8 as it is). A pipe or a file gets the
// bytes unchanged. Called once, as the program starts.
void enableUtf8ConsoleOutput();

// Whether `out` is this process's standard output and that is a terminal:
// only then is there a screen to draw on.
bool isTerminal(const std::ostream &out);

// Ctrl+C (and on POSIX SIGTERM) ask the command to stop instead of ending
// the process, while an object of this class lives, so that the command
// leaves through its own way out and puts the terminal back.
class StopRequests {
public:
    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests &) = delete;
    StopRequests &operator=(const StopRequests &) = delete;

    bool requested() const;
};

// A write to a pipe or socket whose reader has gone fails (EPIPE) instead of
// ending the process unasked (SIGPIPE), while an object of this class
// lives, so that the command can say why it stops and exit 1.
class ClosedOutputFails {
public:
    ClosedOutputFails();
    ~ClosedOutputFails();
    ClosedOutputFails(const ClosedOutputFails &) = delete;
    ClosedOutputFails &operator=(const ClosedOutputFails &) = delete;
};

// Asks the system to run the calling thread ahead of the programs beside it
// where it allows that without privileges; keeps the default, silently,
// where it does not. For a thread that only waits for input reports and
// takes them: it must run before its device's queue fills.
void raiseCurrentThreadPriority();

// The terminal while the live view runs: keys arrive one by one and are not
// echoed, the cursor is hidden, and escape sequences move it. Everything is
// put back as it was when the object goes.
class TerminalSession {
public:
    explicit TerminalSession(std::ostream &out);
    ~TerminalSession();
    TerminalSession(const TerminalSession &) = delete;
    TerminalSession &operator=(const TerminalSession &) = delete;

    // Waits up to `timeout` for a key; the key, or 0 when none came (or
    // standard input is no terminal; a stop request also ends the wait).
    char waitForKey(std::chrono::milliseconds timeout);

    // The terminal's width in characters (80 when it will not say).
    std::size_t columns() const;

private:
    std::ostream &m_out;
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};
