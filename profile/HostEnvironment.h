#pragma once

// What Qorvane's programs read from the system besides the HID bus: the
// environment variables that say where the history is kept and whether it
// is, and the time its entries are dated by. Tests give their own.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// The value of an environment variable, nothing when it is not set. Text is
// UTF-8 on every system.
using EnvironmentLookup = std::function<std::optional<std::string>(const char *name)>;

struct HostEnvironment {
    EnvironmentLookup variables;
    std::function<std::chrono::system_clock::time_point()> now;

    static HostEnvironment system();
};
