#pragma once

// qorvanectl run in-process against the emulated joystick on the in-memory
// HID bus: what it printed, its exit code, and what reached the joystick.

#include "EmulatedJoystick.h"
#include "JoystickEmulator.h"
#include "MemoryHidBackend.h"
#include "Qorvanectl.h"
#include "StickTurn.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

struct CliBench {
    using Code = JoystickEmulator::Code;

    MemoryHidBackend backend;
    JoystickEmulator emulator;
    EmulatedJoystick joystick{backend, emulator};
    // qorvanectl's environment: its history in a folder of the bench's own.
    QTemporaryDir stateHome;
    std::map<std::string, std::string> environment{{"XDG_STATE_HOME", stateHome.path().toStdString()}};
    // Each run's clock a minute after the last: 2027-01-15T08:00:00Z, ...
    std::chrono::system_clock::time_point now{std::chrono::sys_days{std::chrono::January / 15 / 2027}
                                              + std::chrono::hours{8}};
    HostEnvironment host{[this](const char *name) -> std::optional<std::string> {
                             const auto found = environment.find(name);
                             if (found == environment.end())
                                 return std::nullopt;
                             return found->second;
                         },
                         [this] { return now; }};
    std::vector<int> pauses;
    SteadyTime steadyNow{};
    // How long the runs waited for their turn on the joystick, by the bench's clock.
    std::chrono::milliseconds turnWaited{};

    explicit CliBench(JoystickEmulator::Options options = {}, bool plugged = true)
        : emulator(std::move(options))
    {
        if (plugged)
            joystick.plug();
    }

    CliRun run(const std::vector<std::string> &arguments)
    {
        std::ostringstream out;
        std::ostringstream err;
        CliRun result;
        // Only the pauses and the waits for the lock move the clock that
        // bounds those waits: a wait sleeps its whole time, unless the
        // in-memory bus granted the lock meanwhile (it does so at once).
        const PauseFunction recordPause = [this](int ms) {
            pauses.push_back(ms);
            steadyNow += std::chrono::milliseconds{ms};
        };
        const StickTurn::Wait turnWait{[this](StickTurn::Grant &grant, std::chrono::milliseconds timeout) {
                                           if (grant.result())
                                               return true;
                                           turnWaited += timeout;
                                           steadyNow += timeout;
                                           return false;
                                       },
                                       [this] { return steadyNow; }};
        result.exitCode = runQorvanectl(arguments, backend, recordPause, turnWait, host, out, err);
        now += std::chrono::minutes{1};
        result.out = QString::fromStdString(out.str());
        result.err = QString::fromStdString(err.str());
        return result;
    }

    std::vector<std::uint16_t> codes() const { return emulator.receivedCodes(); }
    // Nothing at all reached the bus: not a frame, not even an open.
    bool untouched() const
    {
        return backend.transfers().empty() && emulator.transfers().empty()
               && (joystick.device() == 0 || backend.openCount(joystick.device()) == 0);
    }
};
