// Watches the Windows HID backend the way a program without a window does:
// waits on its change handle with MsgWaitForMultipleObjects and prints each
// arrival and departure of a joystick. Started before the joystick is
// plugged, it must see it arrive and then leave within the time given, or it
// fails. On arrival it opens the joystick and reads the parameter block
// (prepare, read request, fetch), so that a test can compare the bytes with
// what the joystick holds.
//
//   hidwatch.exe [--timeout SECONDS]
//
// Output, one line each, flushed at once (a test reads it while it runs):
//   hidwatch: watching through <CM_Register_Notification|RegisterDeviceNotification|
//                               none yet (waiting for the PlugPlay service)>
//   ARRIVED <vid>:<pid> report-length <n> name <product string>
//   BLOCK calibrated <0|1> table <24 hex bytes>
//   LEFT <vid>:<pid>
// Exit status 0 after one arrival and one departure, 1 otherwise.

#include "DeviceFilter.h"
#include "DeviceOperations.h"
#include "FrameFormat.h"
#include "HidDevice.h"
#include "WindowsApi.h"
#include "WindowsHidBackend.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

int fail(const std::string &message)
{
    std::printf("hidwatch: FAIL: %s\n", message.c_str());
    std::fflush(stdout);
    return 1;
}

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

std::optional<HidDeviceInfo> firstJoystick(const HidBackend &backend)
{
    const std::vector<HidDeviceInfo> joysticks = matchingJoysticks(backend.devices());
    if (joysticks.empty())
        return std::nullopt;
    return joysticks.front();
}

// The window's sequence on connection: prepare, read request, fetch.
bool readBlock(HidBackend &backend, const HidDeviceInfo &info)
{
    HidDevice device(backend, info);
    FrameBuffer frame{};
    DeviceOperations operations(frame, connectionTo(device), realPause);
    if (const OperationResult prepared = operations.prepare(); !prepared) {
        fail("prepare: " + prepared.failure.detail);
        return false;
    }
    const BlockReadResult read = operations.readParamBlock();
    if (!read) {
        fail("read of the parameter block: "
             + (read.failure.detail.empty() ? std::string("no joystick or report too short") : read.failure.detail));
        return false;
    }
    std::string line = std::string("BLOCK calibrated ") + (read.calibrated ? "1" : "0") + " table";
    for (std::uint8_t byte : read.table) {
        char text[4];
        std::snprintf(text, sizeof text, " %02x", byte);
        line += text;
    }
    say(line);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Plain "\n" line ends: the test reads this output with Unix tools.
    _setmode(_fileno(stdout), _O_BINARY);
    int timeoutSeconds = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutSeconds = std::atoi(argv[++i]);
        else
            return fail(std::string("unknown argument ") + argv[i]);
    }

    WindowsHidBackend backend;
    const HidChangeHandle handle = backend.changeHandle();
    if (handle == kNoChangeHandle)
        return fail("the backend cannot watch for devices");
    if (firstJoystick(backend))
        return fail("a joystick is present already; start this before plugging it in");
    say(std::string("hidwatch: watching through ") + backend.notificationSource());

    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds) * 1000;
    std::optional<HidDeviceInfo> present;
    bool arrived = false;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return fail(arrived ? "the joystick never left" : "the joystick never arrived");
        const DWORD wait =
            MsgWaitForMultipleObjects(1, &handle, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (wait == WAIT_FAILED)
            return fail("MsgWaitForMultipleObjects failed with error " + std::to_string(GetLastError()));
        if (wait == WAIT_TIMEOUT)
            continue;
        if (!backend.processChanges())
            continue;
        const std::optional<HidDeviceInfo> now_present = firstJoystick(backend);
        if (!present && now_present) {
            if (arrived)
                return fail("the joystick came back a second time");
            arrived = true;
            present = now_present;
            say("ARRIVED " + hex4(present->vendorId) + ":" + hex4(present->productId) + " report-length "
                + std::to_string(present->featureReportByteLength) + " name " + present->productName);
            if (!readBlock(backend, *present))
                return 1;
        } else if (present && !now_present) {
            say("LEFT " + hex4(present->vendorId) + ":" + hex4(present->productId));
            return 0;
        } else if (present && now_present && now_present->instanceKey != present->instanceKey) {
            return fail("the joystick was replaced without being seen to leave");
        }
    }
}
