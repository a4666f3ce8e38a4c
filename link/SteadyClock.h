#pragma once

#include <chrono>
#include <functional>

// The time that bounds a wait for the joystick. A count of pauses is no
// measure of it: a pause lasts at least as long as asked, and on Windows
// a whole timer tick (15.6 ms by default) for a Sleep(5). Tests pass a
// clock of their own that moves only when they say so.
using SteadyTime = std::chrono::steady_clock::time_point;
using SteadyClockFunction = std::function<SteadyTime()>;

inline SteadyTime steadyClockNow()
{
    return std::chrono::steady_clock::now();
}
