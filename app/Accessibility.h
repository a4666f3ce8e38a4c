#pragma once

#include <QString>

class QWidget;

// What assistive technology (a screen reader) is told about the window
// beyond what Qt tells it by itself.
namespace Accessibility {

// Sets the description read after `widget`'s name. A change is announced,
// so that a screen reader that shows the widget reads the new state.
void describe(QWidget *widget, const QString &description);

} // namespace Accessibility
