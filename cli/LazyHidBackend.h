#pragma once

#include "HidBackend.h"

#include <functional>
#include <memory>

// Makes the system's backend on first use, so that `--help`, `udev-rule`
// and a wrong command line never start udev or scan the devices.
class LazyHidBackend : public HidBackend {
public:
    using Factory = std::function<std::unique_ptr<HidBackend>()>;
    explicit LazyHidBackend(Factory factory)
        : m_factory(std::move(factory))
    {
    }

    std::vector<HidDeviceInfo> devices() const override { return backend().devices(); }
    std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) override
    {
        return backend().open(device, error);
    }
    std::unique_ptr<HidInputReader> openInput(const HidDeviceInfo &device, HidResult *error) override
    {
        return backend().openInput(device, error);
    }
    HidResult checkAccess(const HidDeviceInfo &device) const override { return backend().checkAccess(device); }
    HidChangeHandle changeHandle() const override { return backend().changeHandle(); }
    bool processChanges() override { return backend().processChanges(); }

private:
    HidBackend &backend() const
    {
        if (!m_backend) {
            m_backend = m_factory();
            // Through this backend's own sink, whichever is set on it.
            m_backend->setWarningSink([this](const std::string &message) { warn(message); });
        }
        return *m_backend;
    }

    Factory m_factory;
    mutable std::unique_ptr<HidBackend> m_backend;
};
