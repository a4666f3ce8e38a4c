#include "LiveAxisBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// What a screen reader meets: a read-only bar with the value, the range
// and the axis's name.
class AccessibleAxisBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleAxisBar(LiveAxisBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return bar()->valueText();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override
    {
        const std::optional<std::int64_t> value = bar()->value();
        return value ? QVariant::fromValue(static_cast<qlonglong>(*value)) : QVariant();
    }
    void setCurrentValue(const QVariant &) override {} // the stick's, not ours to set
    QVariant maximumValue() const override { return static_cast<qlonglong>(bar()->axis().logicalMaximum); }
    QVariant minimumValue() const override { return static_cast<qlonglong>(bar()->axis().logicalMinimum); }
    QVariant minimumStepSize() const override { return 1; }

private:
    LiveAxisBar *bar() const { return static_cast<LiveAxisBar *>(widget()); }
};

QAccessibleInterface *accessibleAxisBar(const QString &className, QObject *object)
{
    if (className == QLatin1String(LiveAxisBar::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleAxisBar(static_cast<LiveAxisBar *>(object));
    return nullptr;
}

} // namespace

QColor liveFrameColour(const QPalette &palette, QPalette::ColorGroup group)
{
    QColor frame = palette.color(group, QPalette::WindowText);
    frame.setAlpha(140);
    return frame;
}

LiveAxisBar::LiveAxisBar(const LiveNode &node, std::size_t axis, QWidget *parent)
    : QWidget(parent)
    , m_node(node)
    , m_axis(axis)
{
    setFocusPolicy(Qt::TabFocus);
}

void LiveAxisBar::installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleAxisBar);
        return true;
    }();
    (void)installed;
}

QString LiveAxisBar::valueText() const
{
    const std::optional<std::int64_t> shown = value();
    return shown ? QString::number(*shown) : QStringLiteral("–");
}

int LiveAxisBar::valueWidth() const
{
    // Room for the widest value the range holds, so that the bar keeps its
    // place while the value changes.
    const QFontMetrics metrics = fontMetrics();
    return std::max(metrics.horizontalAdvance(QString::number(axis().logicalMinimum)),
                    metrics.horizontalAdvance(QString::number(axis().logicalMaximum)))
           + metrics.horizontalAdvance(QLatin1Char(' '));
}

QSize LiveAxisBar::sizeHint() const
{
    const int height = fontMetrics().height() + 6;
    return {valueWidth() + 12 * height, height};
}

QSize LiveAxisBar::minimumSizeHint() const
{
    const int height = fontMetrics().height() + 6;
    return {valueWidth() + 4 * height, height};
}

void LiveAxisBar::refresh()
{
    if (value() != m_shown)
        update();
}

void LiveAxisBar::announceChange()
{
    const std::optional<std::int64_t> now = value();
    if (now == m_announced)
        return;
    m_announced = now;
    if (!QAccessible::isActive() || !now)
        return;
    QAccessibleValueChangeEvent event(this, static_cast<qlonglong>(*now));
    QAccessible::updateAccessibility(&event);
}

void LiveAxisBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette &colours = palette();

    m_shown = value();
    const int textWidth = valueWidth();
    painter.setPen(colours.color(group, QPalette::WindowText));
    painter.drawText(QRect(0, 0, textWidth - fontMetrics().horizontalAdvance(QLatin1Char(' ')), height()),
                     Qt::AlignRight | Qt::AlignVCenter, valueText());

    const QRectF groove = QRectF(textWidth, 2, width() - textWidth - 1, height() - 5);
    const QColor frame = liveFrameColour(colours, group);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(colours.color(group, QPalette::Base));
    painter.drawRect(groove);

    const QRectF inside = groove.adjusted(1.5, 1.5, -1.5, -1.5);
    if (const std::optional<std::int64_t> shown = value()) {
        const FillSpan span = fillSpan(axis(), *shown);
        QRectF filled = inside;
        filled.setLeft(inside.left() + span.from * inside.width());
        filled.setRight(inside.left() + span.to * inside.width());
        // A value at the centre still shows, as a line.
        if (filled.width() < 2)
            filled.setWidth(2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.color(group, QPalette::Highlight));
        painter.drawRect(filled);
    }
    if (axisFill(axis()) == AxisFill::FromCentre) {
        painter.setPen(QPen(frame, 1));
        const qreal centre = std::round(inside.center().x());
        painter.drawLine(QPointF(centre, groove.top()), QPointF(centre, groove.bottom()));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
