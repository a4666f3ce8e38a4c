#include "EmulatedJoystick.h"

#include <QString>

namespace {

HidResult toHidResult(const JoystickEmulator::TransferResult &result, std::size_t asked, const char *request)
{
    switch (result.status) {
    case JoystickEmulator::Status::Refused:
        return HidResult::failure(HidStatus::TransferFailed,
                                  QStringLiteral("%1: the device stalled the request").arg(QLatin1String(request)));
    case JoystickEmulator::Status::Gone:
        return HidResult::failure(HidStatus::DeviceGone,
                                  QStringLiteral("%1: No such device").arg(QLatin1String(request)));
    case JoystickEmulator::Status::Ok:
        break;
    }
    if (result.bytes < asked) {
        return HidResult::failure(HidStatus::TransferFailed,
                                  QStringLiteral("%1: got %2 of %3 bytes")
                                      .arg(QLatin1String(request))
                                      .arg(result.bytes)
                                      .arg(asked));
    }
    return HidResult::ok();
}

MemoryHidBackend::DeviceTraits traitsFor(const JoystickEmulator::Identity &identity)
{
    MemoryHidBackend::DeviceTraits traits;
    traits.vendorId = identity.vendorId;
    traits.productId = identity.productId;
    traits.productName = QString::fromStdString(identity.name);
    traits.featureReportByteLength = EmulatedJoystick::kFeatureReportByteLength;
    return traits;
}

} // namespace

EmulatedJoystick::EmulatedJoystick(MemoryHidBackend &backend, JoystickEmulator &emulator)
    : m_backend(backend)
    , m_emulator(emulator)
{
    m_emulator.setDepartureHandler([this](JoystickEmulator::Mode mode) { onDeparture(mode); });
}

EmulatedJoystick::~EmulatedJoystick()
{
    m_emulator.setDepartureHandler({});
}

int EmulatedJoystick::plug()
{
    m_device = m_backend.plug(traitsFor(m_emulator.identity()));
    m_backend.setHandlers(
        m_device,
        [this](const std::uint8_t *data, std::size_t size) {
            return toHidResult(m_emulator.setFeature(data, size), size, "SET_FEATURE");
        },
        [this](std::uint8_t *data, std::size_t size) {
            return toHidResult(m_emulator.getFeature(data, size), size, "GET_FEATURE");
        });
    return m_device;
}

void EmulatedJoystick::unplug()
{
    if (m_device == 0)
        return;
    m_backend.unplug(m_device);
    m_device = 0;
}

void EmulatedJoystick::onDeparture(JoystickEmulator::Mode mode)
{
    // Called from inside the transfer that made the emulator leave. The
    // backend only queues the change, so the program hears of it once that
    // transfer and the handler around it have finished, as with a kernel.
    unplug();
    if (mode == JoystickEmulator::Mode::Bootloader)
        plug();
}
