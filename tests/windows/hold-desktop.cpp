// Starts Wine's desktop and holds it while the window test runs, as the
// shell that Windows always has running holds Windows' desktop.
//
// Under Wine a program's first window needs the desktop window, which an
// `explorer.exe /desktop` process owns. When there is none yet, Wine starts
// that explorer from within the program and waits for it at most 10 s. On a
// busy machine explorer takes longer; the program then goes on without a
// display driver, runs, and never shows its window on the X display. Wine
// also closes the desktop a second after the last program on it ends, so
// every program started after a pause would start a new explorer and run
// that risk again.
//
// This program starts the explorer itself, waits for it for as long as it
// is told, and then stays on the desktop until it is killed, so that every
// program started meanwhile finds the desktop ready.
//
//   hold-desktop.exe [--timeout SECONDS]      (300 unless told)
//
// Output, one line each, flushed at once (the test reads it while it runs):
//   hold-desktop: the desktop is ready after <n> ms
//   hold-desktop: FAIL: <why>                 and exit status 1

#include "WindowsApi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int fail(const std::string &message)
{
    std::printf("hold-desktop: FAIL: %s\n", message.c_str());
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    int timeoutSeconds = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutSeconds = std::atoi(argv[++i]);
        else
            return fail(std::string("unknown argument ") + argv[i]);
    }
    if (timeoutSeconds <= 0)
        return fail("--timeout takes a number of seconds");

    wchar_t systemDirectory[MAX_PATH];
    if (GetSystemDirectoryW(systemDirectory, MAX_PATH) == 0)
        return fail("no system directory");
    const std::wstring explorer = std::wstring(systemDirectory) + L"\\explorer.exe";
    std::wstring commandLine = L"\"" + explorer + L"\" /desktop";

    // Started as Wine starts it for a program: detached, in the system
    // directory, on this process's desktop.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const ULONGLONG started = GetTickCount64();
    if (!CreateProcessW(explorer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        systemDirectory, &startup, &process))
        return fail("cannot start explorer.exe /desktop (error " + std::to_string(GetLastError()) + ")");
    CloseHandle(process.hThread);

    // Explorer is idle once it has made the desktop window and waits for
    // messages: from then on GetDesktopWindow finds that window.
    const DWORD idle = WaitForInputIdle(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000);
    if (idle == WAIT_TIMEOUT)
        return fail("explorer.exe /desktop was not ready within " + std::to_string(timeoutSeconds) + " s");
    if (idle != 0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        return fail("explorer.exe /desktop ended before it was ready (exit code " + std::to_string(exitCode) + ")");
    }
    CloseHandle(process.hProcess);
    if (GetDesktopWindow() == nullptr)
        return fail("explorer.exe is ready, and there is no desktop window");

    std::printf("hold-desktop: the desktop is ready after %llu ms\n", GetTickCount64() - started);
    std::fflush(stdout);

    // A process on the desktop keeps it open; this one waits until killed.
    Sleep(INFINITE);
    return 0;
}
