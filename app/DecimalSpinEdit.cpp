#include "DecimalSpinEdit.h"

#include <QAccessible>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

// More decimals than a double can tell apart only print noise.
constexpr int MaxDecimalPlaces = std::numeric_limits<double>::max_digits10;
constexpr double LargestNumber = std::numeric_limits<double>::max();

struct TypedNumber {
    QValidator::State state;
    double number; // 0 while the text holds no digit yet
};

// Reads what the user typed: an optional sign, decimal digits (of any
// script, as the locale may print its own) and at most one decimal
// separator of the locale. Anything else can never become a number and is
// refused, so the line edit keeps the previous text.
TypedNumber readTypedNumber(QStringView text, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();

    std::string plain; // the same number in the C locale's spelling
    bool seenDigit = false;
    bool seenPoint = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QStringView rest = text.mid(pos);
        const QChar ch = rest.front();
        if (ch.category() == QChar::Number_DecimalDigit) {
            plain += static_cast<char>('0' + ch.digitValue());
            seenDigit = true;
            ++pos;
        } else if (!seenPoint && rest.startsWith(point)) {
            plain += '.';
            seenPoint = true;
            pos += point.size();
        } else if (pos == 0 && (rest.startsWith(minus) || ch == u'-')) {
            plain += '-';
            pos += rest.startsWith(minus) ? minus.size() : 1;
        } else if (pos == 0 && (rest.startsWith(plus) || ch == u'+')) {
            pos += rest.startsWith(plus) ? plus.size() : 1;
        } else {
            return {QValidator::Invalid, 0.0};
        }
    }
    if (!seenDigit)
        return {QValidator::Intermediate, 0.0};

    double number = 0.0;
    const char *const end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, number);
    if (error == std::errc::result_out_of_range)
        number = plain.front() == '-' ? -LargestNumber : LargestNumber;
    else if (error != std::errc{} || stop != end)
        return {QValidator::Invalid, 0.0};
    return {QValidator::Acceptable, number};
}

} // namespace

DecimalSpinEdit::DecimalSpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
    , m_boundLabel(new QLabel(parent))
{
    m_boundLabel->hide();
    m_boundLabel->lower();
    m_boundLabel->installEventFilter(this);

    connect(lineEdit(), &QLineEdit::textEdited, this, &DecimalSpinEdit::followTypedText);
    connect(this, &QAbstractSpinBox::editingFinished, this, &DecimalSpinEdit::showFormattedValue);
    showFormattedValue();
}

DecimalSpinEdit::~DecimalSpinEdit()
{
    delete m_boundLabel;
}

void DecimalSpinEdit::setValue(double value)
{
    storeValue(value);
    showFormattedValue();
}

void DecimalSpinEdit::setMinValue(double minValue)
{
    // Deliberately no re-limiting here: callers set both bounds one after
    // the other, and the value is limited on its next change.
    m_minValue = minValue;
    update();
}

void DecimalSpinEdit::setMaxValue(double maxValue)
{
    m_maxValue = maxValue;
    update();
}

void DecimalSpinEdit::setIncrement(double increment)
{
    m_increment = increment;
}

void DecimalSpinEdit::setDecimalPlaces(int decimalPlaces)
{
    m_decimalPlaces = std::clamp(decimalPlaces, 0, MaxDecimalPlaces);
    // Re-applies the range, so the bounds set before take effect here.
    setValue(m_value);
    updateGeometry();
}

QString DecimalSpinEdit::formattedValue() const
{
    QLocale format = locale();
    format.setNumberOptions(format.numberOptions() | QLocale::OmitGroupSeparator);
    return format.toString(m_value, 'f', m_decimalPlaces);
}

double DecimalSpinEdit::limited(double value) const
{
    if (std::isnan(value))
        value = m_value;
    value = std::clamp(value, -LargestNumber, LargestNumber);
    if (hasRange())
        value = std::clamp(value, m_minValue, m_maxValue);
    // "-0" would otherwise be shown with its sign.
    return value == 0.0 ? 0.0 : value;
}

void DecimalSpinEdit::storeValue(double value)
{
    const double stored = limited(value);
    if (stored == m_value)
        return;
    m_value = stored;
    update(); // the spin buttons may have changed state
    QAccessibleValueChangeEvent announcement(this, m_value);
    QAccessible::updateAccessibility(&announcement);
    emit valueChanged(m_value);
}

void DecimalSpinEdit::showFormattedValue()
{
    lineEdit()->setText(formattedValue());
}

void DecimalSpinEdit::followTypedText(const QString &text)
{
    const TypedNumber typed = readTypedNumber(text, locale());
    if (typed.state != QValidator::Invalid)
        storeValue(typed.number);
}

void DecimalSpinEdit::stepBy(int steps)
{
    storeValue(m_value + steps * m_increment);
    showFormattedValue();
    selectAll();
}

QAbstractSpinBox::StepEnabled DecimalSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (!hasRange())
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (m_value < m_maxValue)
        enabled |= StepUpEnabled;
    if (m_value > m_minValue)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State DecimalSpinEdit::validate(QString &input, int &) const
{
    return readTypedNumber(input, locale()).state;
}

QSize DecimalSpinEdit::sizeHint() const
{
    ensurePolished();
    // Wide enough for either bound, like QDoubleSpinBox.
    QLocale format = locale();
    format.setNumberOptions(format.numberOptions() | QLocale::OmitGroupSeparator);
    const QFontMetrics metrics = fontMetrics();
    int textWidth = 0;
    for (const double bound : {m_minValue, m_maxValue, m_value}) {
        const QString text = format.toString(bound, 'f', m_decimalPlaces) + u' ';
        textWidth = std::max(textWidth, metrics.horizontalAdvance(text));
    }
    constexpr int CursorSpace = 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(textWidth + CursorSpace, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QLabel *DecimalSpinEdit::boundLabel() const
{
    return m_boundLabel;
}

void DecimalSpinEdit::setBoundLabelCaption(const QString &caption)
{
    m_boundLabelCaption = caption;
    if (!m_boundLabel)
        return;
    m_boundLabel->setText(caption);
    m_boundLabel->adjustSize();
    placeBoundLabel();
    updateBoundLabelVisibility();
}

void DecimalSpinEdit::setBoundLabelIndent(int indent)
{
    m_boundLabelIndent = indent;
    placeBoundLabel();
}

void DecimalSpinEdit::setBoundLabelFont(const QFont &font)
{
    if (!m_boundLabel)
        return;
    m_boundLabel->setFont(font);
    m_boundLabel->adjustSize();
    placeBoundLabel();
}

void DecimalSpinEdit::setVisible(bool visible)
{
    QAbstractSpinBox::setVisible(visible);
    updateBoundLabelVisibility();
}

bool DecimalSpinEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        adoptBoundLabel();
        break;
    case QEvent::LocaleChange:
        showFormattedValue();
        updateGeometry();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return stepWithoutModifier(static_cast<QInputEvent *>(event));
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return stepWithoutModifier(static_cast<QInputEvent *>(event));
    default:
        break;
    }
    return QAbstractSpinBox::event(event);
}

bool DecimalSpinEdit::stepWithoutModifier(QInputEvent *event)
{
    // Qt multiplies a step by ten while the style's step modifier (Ctrl) is
    // held, so Ctrl+Up on 5.0 would give 6.0. Every step here is one
    // increment, so the modifier is hidden from the spin box while it
    // handles the key, click or wheel. Page Up/Down never get here and keep
    // Qt's ten increments.
    const auto stepModifier =
        static_cast<Qt::KeyboardModifier>(style()->styleHint(QStyle::SH_SpinBox_StepModifier, nullptr, this));
    const Qt::KeyboardModifiers held = event->modifiers();
    event->setModifiers(held & ~Qt::KeyboardModifiers(stepModifier));
    const bool handled = QAbstractSpinBox::event(event);
    event->setModifiers(held);
    return handled;
}

bool DecimalSpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Whoever resizes the label, it stays centred above the editor. The
    // event type is tested first: the label also sends events while it is
    // being destroyed, when it must not be looked at as a QLabel any more.
    if (event->type() == QEvent::Resize && watched == m_boundLabel)
        placeBoundLabel();
    return QAbstractSpinBox::eventFilter(watched, event);
}

void DecimalSpinEdit::moveEvent(QMoveEvent *event)
{
    QAbstractSpinBox::moveEvent(event);
    placeBoundLabel();
}

void DecimalSpinEdit::resizeEvent(QResizeEvent *event)
{
    QAbstractSpinBox::resizeEvent(event);
    placeBoundLabel();
}

void DecimalSpinEdit::placeBoundLabel()
{
    if (!m_boundLabel)
        return;
    const QRect editor = geometry();
    const QSize label = m_boundLabel->size();
    // Integer division rounds toward zero, also for a label wider than the editor.
    const int left = editor.left() + (editor.width() - label.width()) / 2;
    const int top = editor.top() - label.height() - m_boundLabelIndent;
    m_boundLabel->move(left, top);
}

void DecimalSpinEdit::updateBoundLabelVisibility()
{
    if (!m_boundLabel)
        return;
    // A label without a parent would be a window of its own. isHidden() is
    // also false for an editor that will appear with its not yet shown parent.
    const bool wanted = !m_boundLabelCaption.isEmpty() && parentWidget() && !isHidden();
    m_boundLabel->setVisible(wanted);
}

void DecimalSpinEdit::adoptBoundLabel()
{
    if (!m_boundLabel || m_boundLabel->parentWidget() == parentWidget())
        return;
    m_boundLabel->setParent(parentWidget());
    m_boundLabel->lower();
    placeBoundLabel();
    updateBoundLabelVisibility();
}
