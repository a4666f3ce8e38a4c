#include "CommandStick.h"

#include "CommandHistory.h"
#include "DeviceFilter.h"
#include "HidFailure.h"
#include "StickChoice.h"
#include "Translation.h"

#include <ostream>

namespace {

constexpr StepSentences kOpening{
    translatedLater("the joystick went away while opening it"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3).
    translatedLater("the joystick at %1: opening it failed"),
};

} // namespace

StickInput openStickInput(HidBackend &backend, const std::string &device, std::ostream &err)
{
    StickInput input{selectJoystick(backend, device), {}};
    for (const HidDeviceInfo &node : nodesOfStick(backend.devices(), input.joystick)) {
        HidResult opened;
        std::unique_ptr<HidInputReader> reader = backend.openInput(node, &opened);
        if (!reader) {
            if (opened.status != HidStatus::TransferFailed)
                throw hidFailure(opened, node.path, kOpening);
            // TRANSLATORS: %1 is a device node of the joystick (/dev/hidraw4) that watch does not read, %2 the
            // system's own words for why.
            err << withArguments(translated("leaving out %1: %2"), {node.path, opened.detail}) << '\n';
            continue;
        }
        if (reader->layout().axes.empty() && reader->layout().buttons.empty())
            continue;
        input.nodes.push_back({node.path, std::move(reader)});
    }
    return input;
}

CommandStick::CommandStick(SessionKind kind, const Invocation &invocation, HidBackend &backend, PauseFunction pause,
                           StickTurn::Wait turnWait, const CommandHistory &history)
    : m_kind(kind)
    , m_invocation(invocation)
    , m_backend(backend)
    , m_pause(std::move(pause))
    , m_turnWait(std::move(turnWait))
    , m_history(history)
{
}

JoystickSession &CommandStick::session()
{
    if (!m_chosen)
        m_chosen = selectJoystick(m_backend, m_invocation.device);
    if (m_kind != SessionKind::Plain && !m_invocation.dryRun && !m_historyPrepared) {
        m_history.prepare(*m_chosen);
        m_historyPrepared = true;
    }
    if (!m_session) {
        if (const HidResult access = m_backend.checkAccess(*m_chosen); !access)
            throw hidFailure(access, m_chosen->path, kOpening);
        m_session.emplace(m_backend, *m_chosen, m_pause, m_turnWait, m_history);
    }
    if (m_kind == SessionKind::HeldWrite)
        m_session->takeTurn();
    return *m_session;
}
