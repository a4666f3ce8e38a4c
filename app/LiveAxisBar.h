#pragma once

#include "LiveAxesModel.h"

#include <QPalette>
#include <QWidget>

#include <optional>

// The frame of the Live page's bars, dials and lights: the text's colour at
// half strength, which keeps its contrast on light and dark themes alike.
QColor liveFrameColour(const QPalette &palette, QPalette::ColorGroup group);

// One axis as a bar over its logical range, with its value beside it. It
// paints what its node holds when Qt paints it, so that a thousand reports
// a second cost one paint per frame. A screen reader reads its value
// through QAccessibleValueInterface (installAccessibility()).
class LiveAxisBar : public QWidget {
    Q_OBJECT
public:
    LiveAxisBar(const LiveNode &node, std::size_t axis, QWidget *parent = nullptr);

    const InputAxis &axis() const { return m_node.layout().axes[m_axis]; }
    std::optional<std::int64_t> value() const { return m_node.axisValue(m_axis); }
    // The value as the bar shows it: the number, or a dash before the first
    // report.
    QString valueText() const;

    QSize sizeHint() const override;
    // The bar gives way to long names and texts beside it, down to a third
    // of its length.
    QSize minimumSizeHint() const override;

    // Repaints the bar if its node holds a value other than the one shown.
    void refresh();
    // Tells a screen reader that the value changed, if it did since it was
    // last told.
    void announceChange();

    // Makes Qt's accessibility give every bar its value interface; once.
    static void installAccessibility();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int valueWidth() const;

    const LiveNode &m_node;
    std::size_t m_axis;
    std::optional<std::int64_t> m_announced;
    std::optional<std::int64_t> m_shown;
};
