#pragma once

// qorvanectl run in-process against the emulated joystick on the in-memory
// HID bus: what it printed, its exit code, and what reached the joystick.

#include "EmulatedJoystick.h"
#include "JoystickEmulator.h"
#include "MemoryHidBackend.h"
#include "Qorvanectl.h"

#include <QString>

#include <cstdint>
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
    std::vector<int> pauses;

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
        result.exitCode = runQorvanectl(
            arguments, backend, [this](int ms) { pauses.push_back(ms); }, out, err);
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
