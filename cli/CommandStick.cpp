#include "CommandStick.h"

#include "CommandHistory.h"
#include "StickChoice.h"

#include <stdexcept>

namespace {

bool needsSession(StickNeed need)
{
    return need == StickNeed::Session || need == StickNeed::WriteSession || need == StickNeed::HeldWriteSession;
}

bool keepsWrite(StickNeed need)
{
    return need == StickNeed::WriteSession || need == StickNeed::HeldWriteSession;
}

} // namespace

CommandStick::CommandStick(StickNeed need, const Invocation &invocation, HidBackend &backend, PauseFunction pause,
                           StickTurn::Wait turnWait, const CommandHistory &history)
    : m_need(need)
    , m_invocation(invocation)
    , m_backend(backend)
    , m_pause(std::move(pause))
    , m_turnWait(std::move(turnWait))
    , m_history(history)
{
}

void CommandStick::getReady()
{
    if (m_need == StickNeed::None)
        return;
    if (!m_chosen)
        m_chosen = selectJoystick(m_backend, m_invocation.device);
    if (!needsSession(m_need))
        return;
    if (keepsWrite(m_need) && !m_invocation.dryRun && !m_historyPrepared) {
        m_history.prepare(*m_chosen);
        m_historyPrepared = true;
    }
    if (!m_session)
        m_session.emplace(m_backend, *m_chosen, m_pause, m_turnWait, m_history);
    if (m_need == StickNeed::HeldWriteSession)
        m_session->takeTurn();
}

const HidDeviceInfo &CommandStick::chosen()
{
    if (m_need == StickNeed::None)
        throw std::logic_error(std::string(m_invocation.command->name) + " needs no joystick");
    getReady();
    return *m_chosen;
}

JoystickSession &CommandStick::session()
{
    if (!needsSession(m_need))
        throw std::logic_error(std::string(m_invocation.command->name) + " needs no session on the joystick");
    getReady();
    return *m_session;
}
