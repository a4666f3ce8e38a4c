#pragma once

#include <stdexcept>
#include <string>

// What qorvanectl's exit code means.
enum ExitCode : int {
    ExitDone = 0,
    ExitFailed = 1,   // no joystick, no access, a failed transfer, a file not written
    ExitBadInput = 2, // bad usage or bad input; nothing was sent to the joystick
    ExitMismatch = 3, // the joystick did not keep what was written
};

// Ends a command: runQorvanectl prints the message to standard error and
// exits with the code. Commands throw it from wherever they find the
// problem, so that no half-done command carries on after it.
class CommandFailure : public std::runtime_error {
public:
    CommandFailure(ExitCode exitCode, const std::string &message)
        : std::runtime_error(message)
        , m_exitCode(exitCode)
    {
    }
    ExitCode exitCode() const { return m_exitCode; }

private:
    ExitCode m_exitCode;
};

inline CommandFailure badInput(const std::string &message)
{
    return CommandFailure(ExitBadInput, message);
}

inline CommandFailure failed(const std::string &message)
{
    return CommandFailure(ExitFailed, message);
}
