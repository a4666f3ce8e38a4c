#pragma once

#include "DecimalSpinEdit.h"
#include "EmulatedJoystick.h"
#include "JoystickEmulator.h"
#include "MainForm.h"
#include "MemoryHidBackend.h"
#include "StatusImage.h"
#include "WindowReadout.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The main window on the in-memory HID bus with the emulated joystick
// beside it. Events come through the real event loop and the real timers;
// only the protocol's pauses are fake: they are recorded and move a clock
// that the window's backend and the emulator share, so that the gaps
// between frames can be read from the emulator's own log.
struct WindowOnEmulator : WindowReadout {
    std::int64_t nowMs = 0;
    std::vector<int> pauses;
    JoystickEmulator emulator;
    MemoryHidBackend *backend = new MemoryHidBackend;
    TMainForm form{std::unique_ptr<HidBackend>(backend), [this](int ms) {
                       pauses.push_back(ms);
                       nowMs += ms;
                   }};
    EmulatedJoystick joystick{*backend, emulator};

    explicit WindowOnEmulator(JoystickEmulator::Options options = {})
        : WindowReadout{&form}
        , emulator(std::move(options))
    {
        backend->setClock([this] { return nowMs; });
        emulator.setClock([this] { return nowMs; });
    }

    // What the 24 editors show, in the order of the table on the wire.
    QStringList gridTexts() const
    {
        QStringList texts;
        for (int row = 0; row < 3; ++row) {
            for (int slot = 0; slot < 8; ++slot)
                texts << editor(slot, row)->text();
        }
        return texts;
    }

    // How the grid shows a table: dead zones in tenths, resolutions as they are.
    static QStringList textsOf(const JoystickEmulator::ParamTable &table)
    {
        constexpr int kResolutionRow = 2;
        QStringList texts;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const bool resolution = i / 8 == kResolutionRow;
            texts << (resolution ? QString::number(table[i]) : QString::number(table[i] / 10.0, 'f', 1));
        }
        return texts;
    }
    QStringList joystickTexts() const { return textsOf(emulator.block().table); }

    // Command codes the emulator took since its transfer number `from`.
    std::vector<std::uint16_t> codesSince(std::size_t from) const
    {
        std::vector<std::uint16_t> codes;
        const auto &log = emulator.transfers();
        for (std::size_t i = from; i < log.size(); ++i) {
            if (log[i].direction == JoystickEmulator::Direction::Set && log[i].status == JoystickEmulator::Status::Ok)
                codes.push_back(log[i].code);
        }
        return codes;
    }
};
