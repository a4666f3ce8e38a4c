#pragma once

// The newest state of one input node: the value of every axis and button
// its reports have carried so far. What the live views (`qorvanectl watch`
// and the window's Live page) show, kept alike for both.

#include "InputReports.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class InputState {
public:
    InputState(std::string path, InputLayout layout);

    const std::string &path() const { return m_path; }
    const InputLayout &layout() const { return m_layout; }
    // Unset until a report carried the axis.
    const std::optional<std::int64_t> &axisValue(std::size_t axis) const { return m_axisValues[axis]; }
    bool buttonDown(std::size_t button) const { return m_buttonsDown[button]; }

    // A report carries only the fields of its own report ID: the others
    // keep what the last report of theirs said.
    void apply(const InputReading &reading);

private:
    std::string m_path;
    InputLayout m_layout;
    std::vector<std::optional<std::int64_t>> m_axisValues;
    std::vector<bool> m_buttonsDown;
};
