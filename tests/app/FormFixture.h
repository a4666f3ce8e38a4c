#pragma once

#include "DecimalSpinEdit.h"
#include "MainForm.h"
#include "MemoryHidBackend.h"
#include "ParamBlock.h"
#include "StatusImage.h"
#include "WindowReadout.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A window on the in-memory HID backend, with a clock that only the
// protocol's pauses (and the test) move, so that tests see every pause and
// every frame's time, and the bound of every wait, without waiting for real.
struct FormFixture : WindowReadout {
    std::int64_t nowMs = 0;
    std::vector<int> pauses;
    // Pauses and transfers in the order they happened: "pause 5", "set 0010", "get".
    // A transfer made without the joystick's lock held ends in " unlocked".
    QStringList timeline;
    // What the joystick answers to a fetch (zeros past its end).
    std::vector<std::uint8_t> reply;
    MemoryHidBackend *backend = new MemoryHidBackend;
    TMainForm form{std::unique_ptr<HidBackend>(backend),
                   [this](int ms) {
                       pauses.push_back(ms);
                       timeline << QStringLiteral("pause %1").arg(ms);
                       nowMs += ms;
                   },
                   [this] { return SteadyTime{} + std::chrono::milliseconds{nowMs}; }};

    FormFixture()
        : WindowReadout{&form}
    {
        // The window as it is without its history; the history's own tests
        // turn it on.
        form.setHistoryEnvironment({[](const char *name) -> std::optional<std::string> {
                                        return std::string_view(name) == "QORVANE_NO_HISTORY"
                                                   ? std::optional<std::string>("1")
                                                   : std::nullopt;
                                    },
                                    [] { return std::chrono::system_clock::time_point{}; }});
        backend->setClock([this] { return nowMs; });
        // Only the test's own ticks count. The window's timers still start
        // and stop as the window says (a test may ask whether one is
        // armed), but their timeouts no longer reach it: on a busy machine
        // one would otherwise come between any two lines of a test.
        QObject::disconnect(form.Timer1, &QTimer::timeout, &form, nullptr);
        QObject::disconnect(form.Timer3, &QTimer::timeout, &form, nullptr);
        settle(); // the controller's first change event
    }

    // Delivers queued plug events without waiting.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // What the next tick of the light timer does.
    void tick() { form.Timer1Timer(); }
    // What Timer3 does when it fires: the read on connection, if one is armed.
    void fireTimer3()
    {
        if (form.Timer3->isActive())
            form.Timer3Timer();
    }

    int plugJoystick(const MemoryHidBackend::DeviceTraits &traits = {})
    {
        const int id = backend->plug(traits);
        const auto lockMark = [this, id] { return backend->isLocked(id) ? QString() : QStringLiteral(" unlocked"); };
        backend->setHandlers(
            id,
            [this, lockMark](const std::uint8_t *data, std::size_t size) {
                const unsigned code = size > 4 ? data[3] | data[4] << 8 : 0;
                timeline << QStringLiteral("set %1").arg(code, 4, 16, QLatin1Char('0')) + lockMark();
                return HidResult::ok();
            },
            [this, lockMark](std::uint8_t *data, std::size_t size) {
                timeline << QStringLiteral("get") + lockMark();
                for (std::size_t i = 0; i < size; ++i)
                    data[i] = i < reply.size() ? reply[i] : 0;
                return HidResult::ok();
            });
        settle();
        return id;
    }

    // A timeline as the tests' data tables write it, to compare with timeline.
    static QStringList expectedTimeline(std::initializer_list<const char *> items)
    {
        QStringList list;
        for (const char *item : items)
            list << QString::fromLatin1(item);
        return list;
    }

    // A reply to the read request whose every table byte is distinct and
    // within the editors' ranges.
    static std::vector<std::uint8_t> sampleReply(std::uint8_t flags)
    {
        std::vector<std::uint8_t> reply(129, 0);
        reply[0] = 0x59;
        reply[1] = 0xA5;
        reply[2] = 0x1A;
        reply[3] = 0x12;
        reply[5] = flags;
        for (int slot = 0; slot < 8; ++slot) {
            reply[tableOffset(0, slot)] = static_cast<std::uint8_t>(10 + slot);
            reply[tableOffset(1, slot)] = static_cast<std::uint8_t>(240 + slot);
            reply[tableOffset(2, slot)] = static_cast<std::uint8_t>(8 + slot % 5);
        }
        return reply;
    }

    // A joystick that is connected and whose read-on-connect is not pending.
    int connectJoystick(const MemoryHidBackend::DeviceTraits &traits = {})
    {
        const int id = plugJoystick(traits);
        form.Timer3->stop();
        return id;
    }

    // A joystick whose settings the window has read on connection (Write
    // sends nothing before), with the record of that read cleared.
    int readJoystick(const MemoryHidBackend::DeviceTraits &traits = {})
    {
        const int id = connectJoystick(traits);
        form.Timer3Timer();
        timeline.clear();
        backend->clearTransfers();
        return id;
    }

    double edit(int slot, int row) const { return editor(slot, row)->value(); }

    std::vector<MemoryHidBackend::Transfer> sent() const
    {
        std::vector<MemoryHidBackend::Transfer> sets;
        for (const auto &t : backend->transfers()) {
            if (t.direction == MemoryHidBackend::Direction::Set)
                sets.push_back(t);
        }
        return sets;
    }
};
