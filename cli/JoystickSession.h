#pragma once

#include "DeviceOperations.h"
#include "DeviceRecords.h"
#include "HidDevice.h"

// One joystick opened for one command, running the window's sequences
// through DeviceOperations. Every call throws a CommandFailure when the
// joystick does not answer as it should.
class JoystickSession {
public:
    JoystickSession(HidBackend &backend, const HidDeviceInfo &joystick, PauseFunction pause);
    JoystickSession(const JoystickSession &) = delete;
    JoystickSession &operator=(const JoystickSession &) = delete;

    const HidDeviceInfo &info() const { return m_device.info(); }

    // Says whether opening would be allowed, without sending anything, so
    // that a missing udev rule is reported before the first frame.
    void checkAccess() const;

    // As the window reads on connection: prepare, then the block.
    BlockRead readBlock();
    // As "Write": the write frame alone.
    void writeBlock(const ParamTable &table);
    // As "Default": the restore-defaults short command.
    void restoreDefaults();
    // As "Bootloader": prepare and the bootloader pair with their pauses.
    void bootloader();

private:
    HidDevice m_device;
    t_Device m_record;
    FrameBuffer m_frame{};
    DeviceOperations m_operations;
};
