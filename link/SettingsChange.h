#pragma once

// A frame that changes the joystick's settings (a write, the defaults) and
// whoever keeps a record of it. The record is begun with the joystick held,
// right before the frame goes out, and told afterwards how the frame went,
// so that a record and the change it describes stand or fall together.

// How a frame that changes the joystick's settings went.
enum class FrameOutcome {
    Accepted, // the joystick took the frame
    Refused,  // it answered with an error and is still attached: it holds what it held
    Unknown,  // it left the bus with the frame under way: whether it took it, only a read can tell
};

class SettingsChange {
public:
    virtual ~SettingsChange() = default;
    // With the joystick held, right before the frame. False: the frame must
    // not go out (the record could not be begun, and the caller wants no
    // change without one).
    virtual bool begin() = 0;
    // The frame went out, or its transfer failed: how it went. Only after a
    // begin() that returned true.
    virtual void end(FrameOutcome outcome) = 0;
};
