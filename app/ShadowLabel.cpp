#include "ShadowLabel.h"

#include <QGraphicsDropShadowEffect>

ShadowLabel::ShadowLabel(QWidget *parent)
    : QLabel(parent)
{
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 150));
    shadow->setOffset(1.5, 1.5);
    shadow->setBlurRadius(5);
    setGraphicsEffect(shadow);
}
