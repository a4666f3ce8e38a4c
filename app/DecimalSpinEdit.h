#pragma once

#include <QAbstractSpinBox>
#include <QPointer>
#include <QString>

class QFont;
class QInputEvent;
class QLabel;

// A spin editor for a decimal number that, unlike QDoubleSpinBox, stores the
// number it was given and not its rounded display: setting 2.26 with one
// decimal place shows "2.3" and reads back 2.26. The joystick's parameter
// codec depends on reading the unrounded number.
//
// The value is limited to minValue()..maxValue() whenever minValue() <
// maxValue(); with an empty range it is not limited. Setting the bounds does
// not re-limit the value; setting the value or the decimal places does.
// While the user types, the value follows the text at every keystroke
// (limited to the range; an empty text or a lone sign counts as 0) and the
// text stays as typed until editing finishes (focus loss or Enter).
//
// An arrow key, a spin button click or a wheel notch moves the value by one
// increment, with or without Ctrl; Page Up/Down move it by ten.
//
// The editor can carry a caption label centred above it. The label is a
// sibling (a child of the editor's parent), so it may stand outside the
// editor's own rectangle; it follows the editor's position, visibility and
// lifetime and is stacked beneath the other widgets of the parent.
class DecimalSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // Under the names Qt's accessibility reads from every spin box, so that
    // a screen reader can tell the value, its range and its step.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(double minimum READ minValue)
    Q_PROPERTY(double maximum READ maxValue)
    Q_PROPERTY(double stepSize READ increment)

public:
    explicit DecimalSpinEdit(QWidget *parent = nullptr);
    ~DecimalSpinEdit() override;

    double value() const { return m_value; }
    void setValue(double value);

    double minValue() const { return m_minValue; }
    void setMinValue(double minValue);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double maxValue);

    double increment() const { return m_increment; }
    void setIncrement(double increment);

    int decimalPlaces() const { return m_decimalPlaces; }
    void setDecimalPlaces(int decimalPlaces);

    // The stored value as the editor shows it once editing has finished.
    QString formattedValue() const;

    QLabel *boundLabel() const;
    QString boundLabelCaption() const { return m_boundLabelCaption; }
    // An empty caption switches the label off.
    void setBoundLabelCaption(const QString &caption);
    int boundLabelIndent() const { return m_boundLabelIndent; }
    // Pixels between the label's bottom edge and the editor's top edge.
    void setBoundLabelIndent(int indent);
    void setBoundLabelFont(const QFont &font);

    void setVisible(bool visible) override;
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QSize sizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool hasRange() const { return m_minValue < m_maxValue; }
    double limited(double value) const;
    void storeValue(double value);
    void showFormattedValue();
    void followTypedText(const QString &text);
    bool stepWithoutModifier(QInputEvent *event);

    void placeBoundLabel();
    void updateBoundLabelVisibility();
    void adoptBoundLabel();

    double m_value = 0.0;
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
    double m_increment = 1.0;
    int m_decimalPlaces = 2;

    QPointer<QLabel> m_boundLabel;
    QString m_boundLabelCaption;
    int m_boundLabelIndent = 3;
};
