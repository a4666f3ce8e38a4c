#include "InputState.h"

#include <utility>

InputState::InputState(std::string path, InputLayout layout)
    : m_path(std::move(path))
    , m_layout(std::move(layout))
    , m_axisValues(m_layout.axes.size())
    , m_buttonsDown(m_layout.buttons.size(), false)
{
}

void InputState::apply(const InputReading &reading)
{
    for (const InputReading::AxisValue &value : reading.axes) {
        if (value.axis < m_axisValues.size())
            m_axisValues[value.axis] = value.value;
    }
    for (const InputReading::ButtonState &state : reading.buttons) {
        if (state.button < m_buttonsDown.size())
            m_buttonsDown[state.button] = state.down;
    }
}
