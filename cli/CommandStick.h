#pragma once

// What the dispatcher gets ready of the joysticks for one command, as the
// command's row in the table says (StickNeed): the chosen joystick's input
// nodes, or a session on it. The list of joysticks is StickChoice.h's.

#include "Commands.h"
#include "JoystickSession.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A node of the chosen joystick that declares axes or buttons, open for
// reading its input reports.
struct InputNode {
    std::string path;
    std::unique_ptr<HidInputReader> reader;
};

// The joystick the command line names and its input nodes.
struct StickInput {
    HidDeviceInfo joystick; // its configuration node, as chosen
    std::vector<InputNode> nodes;
};

// Chooses the joystick that `device` names (selectJoystick()) and opens
// every node of it that declares axes or buttons for reading. A node whose
// descriptor cannot be read is left out with a warning on `err`; no access,
// or the joystick gone, ends the command. Nothing is sent to the joystick.
StickInput openStickInput(HidBackend &backend, const std::string &device, std::ostream &err);

// A session on the joystick the command line names, got ready the first
// time it is asked for and kept until the command returns.
class CommandStick {
public:
    CommandStick(SessionKind kind, const Invocation &invocation, HidBackend &backend, PauseFunction pause,
                 StickTurn::Wait turnWait, const CommandHistory &history);
    CommandStick(const CommandStick &) = delete;
    CommandStick &operator=(const CommandStick &) = delete;

    // Chooses the joystick (selectJoystick()), makes the folder of its
    // history, checks its access without sending anything (so that a
    // missing udev rule is reported before the first frame), opens its
    // session and takes its turn, as far as the kind goes and in that order.
    // Each step throws the CommandFailure that ends the command; one that
    // went through is not taken again.
    JoystickSession &session();

private:
    SessionKind m_kind;
    const Invocation &m_invocation;
    HidBackend &m_backend;
    PauseFunction m_pause;
    StickTurn::Wait m_turnWait;
    const CommandHistory &m_history;
    std::optional<HidDeviceInfo> m_chosen;
    bool m_historyPrepared = false;
    std::optional<JoystickSession> m_session;
};
