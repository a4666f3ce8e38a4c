#pragma once

#include "JoystickEmulator.h"
#include "MemoryHidBackend.h"

#include <cstdint>
#include <string>

// Puts an emulated joystick on the in-memory HID bus: the backend's
// transfers go to the emulator, and when the emulator leaves the bus (it
// vanished, or it restarted into its bootloader) the backend is told, the
// way the kernel would report a disconnect. A device that restarts into its
// bootloader comes back under the bootloader's identity.
//
// The emulator and the backend should run on the same clock, so that the
// times in their two transfer logs can be compared.
class EmulatedJoystick {
public:
    EmulatedJoystick(MemoryHidBackend &backend, JoystickEmulator &emulator);
    ~EmulatedJoystick();
    EmulatedJoystick(const EmulatedJoystick &) = delete;
    EmulatedJoystick &operator=(const EmulatedJoystick &) = delete;

    // Where the stick is plugged in and its serial number, as the system
    // lists them; from the next plug() on.
    void setSerialAndPort(std::string serial, std::string port);
    // Connects the emulator under its current identity; returns the backend's
    // device number.
    int plug();
    // Pulls the cable. The emulator keeps its state.
    void unplug();

    // The backend's number of the device while it is on the bus, else 0.
    int device() const { return m_device; }

private:
    void onDeparture(JoystickEmulator::Mode mode);

    MemoryHidBackend &m_backend;
    JoystickEmulator &m_emulator;
    std::string m_serial;
    std::string m_port;
    int m_device = 0;
};
