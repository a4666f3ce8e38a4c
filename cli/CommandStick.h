#pragma once

// The joystick of one command, got ready as the command's row in the table
// says (StickNeed, StickWhen): by the dispatcher before the command runs,
// or when the command first asks for it. Once ready it stays so, in its
// turn where the row says, until the command returns.

#include "Commands.h"
#include "JoystickSession.h"

#include <optional>

class CommandStick {
public:
    CommandStick(StickNeed need, const Invocation &invocation, HidBackend &backend, PauseFunction pause,
                 StickTurn::Wait turnWait, const CommandHistory &history);
    CommandStick(const CommandStick &) = delete;
    CommandStick &operator=(const CommandStick &) = delete;

    // Chooses the joystick the command line names (selectJoystick()), makes
    // the folder of its history, opens its session and takes its turn, as
    // far as the need goes and in that order. Each step throws the
    // CommandFailure that ends the command; one that went through is not
    // taken again.
    void getReady();

    // The joystick chosen, got ready first where it is not yet.
    const HidDeviceInfo &chosen();
    // Its session, got ready first where it is not yet; only for a command
    // whose need is a session.
    JoystickSession &session();

private:
    StickNeed m_need;
    const Invocation &m_invocation;
    HidBackend &m_backend;
    PauseFunction m_pause;
    StickTurn::Wait m_turnWait;
    const CommandHistory &m_history;
    std::optional<HidDeviceInfo> m_chosen;
    bool m_historyPrepared = false;
    std::optional<JoystickSession> m_session;
};
