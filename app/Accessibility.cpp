#include "Accessibility.h"

#include <QAccessible>
#include <QWidget>

namespace Accessibility {

void describe(QWidget *widget, const QString &description)
{
    // Lights are described on every timer tick; only a change is news.
    if (widget->accessibleDescription() == description)
        return;
    widget->setAccessibleDescription(description);
}

} // namespace Accessibility
