#include "EmulatedJoystick.h"

#include <algorithm>
#include <string>

namespace {

// As hidraw reports it: a stall or a vanished device fails the call; a GET
// succeeds with however many bytes the device answered, a SET only whole.
HidResult toHidResult(const JoystickEmulator::TransferResult &result, std::size_t asked, const char *request,
                      bool isSet)
{
    switch (result.status) {
    case JoystickEmulator::Status::Refused:
        return HidResult::failure(HidStatus::TransferFailed, std::string(request) + ": the device stalled the request");
    case JoystickEmulator::Status::Gone:
        return HidResult::failure(HidStatus::DeviceGone, std::string(request) + ": No such device");
    case JoystickEmulator::Status::Ok:
        break;
    }
    if (isSet && result.bytes < asked) {
        return HidResult::failure(HidStatus::TransferFailed, std::string(request) + ": sent "
                                                                 + std::to_string(result.bytes) + " of "
                                                                 + std::to_string(asked) + " bytes");
    }
    if (!isSet && result.bytes == 0)
        return HidResult::failure(HidStatus::TransferFailed, std::string(request) + ": empty reply");
    return HidResult::ok(result.bytes);
}

// The device's report descriptor, as the system would read it.
MemoryHidBackend::DeviceTraits traitsFor(const JoystickEmulator &emulator)
{
    const JoystickEmulator::Identity &identity = emulator.identity();
    MemoryHidBackend::DeviceTraits traits;
    traits.vendorId = identity.vendorId;
    traits.productId = identity.productId;
    traits.productName = identity.name;
    traits.featureReportByteLength = 0;
    traits.featureReportIds.emplace();
    for (const JoystickEmulator::FeatureReport &report : emulator.featureReports()) {
        const auto length = static_cast<std::uint32_t>(report.length);
        traits.featureReportLengths[report.id] = length;
        traits.featureReportIds->insert(report.id);
        traits.featureReportByteLength = std::max(traits.featureReportByteLength, length);
    }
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

void EmulatedJoystick::setSerialAndPort(std::string serial, std::string port)
{
    m_serial = std::move(serial);
    m_port = std::move(port);
}

int EmulatedJoystick::plug()
{
    MemoryHidBackend::DeviceTraits traits = traitsFor(m_emulator);
    traits.serialNumber = m_serial;
    traits.usbPort = m_port;
    m_device = m_backend.plug(traits);
    m_backend.setHandlers(
        m_device,
        [this](const std::uint8_t *data, std::size_t size) {
            return toHidResult(m_emulator.setFeature(data, size), size, "SET_FEATURE", true);
        },
        [this](std::uint8_t *data, std::size_t size) {
            return toHidResult(m_emulator.getFeature(data, size), size, "GET_FEATURE", false);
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
