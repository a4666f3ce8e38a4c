#pragma once

#include <QLabel>

// A label whose text casts a soft black drop shadow.
class ShadowLabel : public QLabel {
    Q_OBJECT
public:
    explicit ShadowLabel(QWidget *parent = nullptr);
};
