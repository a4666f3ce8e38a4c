#pragma once

#include "DecimalSpinEdit.h"
#include "MainForm.h"
#include "MemoryHidBackend.h"
#include "StatusImage.h"

#include <QLabel>
#include <QTest>

#include <cstdint>
#include <vector>

// A window on the in-memory HID backend, with a clock that only the
// protocol's pauses move, so that tests see every pause and every frame's
// time without waiting for real.
struct FormFixture {
    std::int64_t nowMs = 0;
    std::vector<int> pauses;
    MemoryHidBackend *backend = new MemoryHidBackend;
    TMainForm form{std::unique_ptr<HidBackend>(backend), [this](int ms) {
                       pauses.push_back(ms);
                       nowMs += ms;
                   }};

    FormFixture()
    {
        backend->setClock([this] { return nowMs; });
        settle(); // the controller's first change event
    }

    // Lets queued plug events and the first light tick through, without
    // letting Timer3 fire.
    static void settle() { QTest::qWait(30); }

    int plugJoystick(const MemoryHidBackend::DeviceSpec &spec = {})
    {
        const int id = backend->plug(spec);
        settle();
        return id;
    }

    template <typename T> T *find(const char *name) const
    {
        return form.findChild<T *>(QString::fromLatin1(name));
    }
    QString status() const { return find<QLabel>("sLabelFX3")->text(); }
    int connectionLight() const { return find<StatusImage>("img_Target")->imageIndex(); }
    int calibrationLight() const { return find<StatusImage>("sImage2")->imageIndex(); }
    QString calibrationText() const { return find<QLabel>("sLabel4")->text(); }
    double edit(int slot, int row) const { return form.ParamEdits[slot * 3 + row]->value(); }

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
