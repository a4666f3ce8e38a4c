#pragma once

#include "HidBackend.h"
#include "HostEnvironment.h"
#include "Pause.h"
#include "StickTurn.h"

#include <iosfwd>
#include <string>
#include <vector>

// The whole of qorvanectl: `arguments` are those after the program's name;
// data goes to `out`, messages to `err`; returns the exit code. Every pause
// between frames goes through `pause`, and `turnWait` is how a command
// waits for its turn on a joystick that another program holds; where the
// history lives and when an entry was made come from `host`.
int runQorvanectl(const std::vector<std::string> &arguments, HidBackend &backend, PauseFunction pause,
                  StickTurn::Wait turnWait, const HostEnvironment &host, std::ostream &out, std::ostream &err);
