#pragma once

#include <functional>

// The protocol's pauses block the calling (UI) thread on purpose: the
// joystick needs the gaps between frames and nothing may be sent meanwhile.
// Tests pass their own function to record the pauses instead of waiting.
using PauseFunction = std::function<void(int milliseconds)>;

void realPause(int milliseconds);
