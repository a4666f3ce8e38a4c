#include "JoystickSession.h"

#include "DeviceFilter.h"
#include "FailureMessages.h"

JoystickSession::JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause)
    : m_device(backend, joystick)
    , m_operations(m_frame, m_record, std::move(pause))
{
    setMatchConstants(m_record);
    m_record.Device = &m_device;
    // As the window takes it: the low byte of the capability.
    m_record.FeatureLen = static_cast<std::uint8_t>(joystick.featureReportByteLength & 0xFFu);
    m_record.ProductName = joystick.productName;
}

void JoystickSession::checkAccess() const
{
    if (const HidResult access = m_device.checkAccess(); !access)
        throw hidFailure(access, info().path, "opening it");
}

BlockRead JoystickSession::readBlock()
{
    Exchange prepared;
    m_operations.prepare(&prepared);
    if (!prepared)
        throw exchangeFailure(prepared, info().path, "sending the prepare command");
    BlockRead read = m_operations.readParamBlock();
    if (!read)
        throw exchangeFailure(read, info().path, "reading the parameter block");
    return read;
}

void JoystickSession::writeBlock(const ParamTable &table)
{
    if (const Exchange written = m_operations.writeParamBlock(table); !written)
        throw exchangeFailure(written, info().path, "writing the parameter block");
}

void JoystickSession::restoreDefaults()
{
    if (const Exchange sent = m_operations.shortCommand(CmdDefaults, kGroup); !sent)
        throw exchangeFailure(sent, info().path, "sending the restore-defaults command");
}

void JoystickSession::bootloader()
{
    if (const Exchange sent = m_operations.bootloader(); !sent)
        throw exchangeFailure(sent, info().path, "sending the bootloader sequence");
}
