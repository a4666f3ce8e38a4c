/*
 * Drives a DecimalSpinEdit through real Qt input events and compares both the number it holds and
 * the text it shows. The value test is table-driven: a row gives a locale, a range and a list of
 * gestures, which are replayed in order on a fresh editor in an active window before one final
 * comparison. Number and text are checked apart because they may differ, as when 2.26 is shown as
 * "2.3". A second test follows the caption label that belongs to an editor but lives in the
 * editor's parent, through placement, stacking, visibility and deletion.
 */
#include "DecimalSpinEdit.h"
#include "TryMacros.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>

namespace {

// One thing done to the editor, by the program or by the user.
struct Gesture {
    enum Kind {
        SetValue,
        SetIncrement,
        SetDecimalPlaces,
        Type,  // select everything, then type the text
        Erase, // select everything, then Backspace
        KeyUp,
        KeyDown,
        ButtonUp, // click the spin button
        ButtonDown,
        WheelUp, // one notch
        WheelDown,
        CtrlKeyUp, // the same with Ctrl held, Qt's step modifier
        CtrlKeyDown,
        CtrlButtonUp,
        CtrlWheelUp,
        PageUp,
        PageDown,
        PressEnter,
        LeaveEditor, // the focus moves to another widget
    };
    Kind kind;
    // Read by the three Set kinds only. Rows that type text pass 0 here just to reach the third
    // member.
    double number = 0.0;
    QString text = {};
};
using Gestures = QList<Gesture>;

// Uses QList's count-and-value constructor, so times(3, KeyUp) is three equal gestures with number
// 0 and empty text. That suits only kinds that need neither.
Gestures times(int count, Gesture::Kind kind)
{
    return Gestures(count, Gesture{kind});
}

// The resolution row's editors get their step and decimals after the range.
const Gestures resolutionSetUp = {{Gesture::SetIncrement, 1.0}, {Gesture::SetDecimalPlaces, 0}};

// Asks the style where the button lies instead of assuming a position, since the layout differs
// between platforms. The returned rectangle is in the editor's own coordinates, which is what
// mouseClick expects.
void clickSpinButton(DecimalSpinEdit *editor, QStyle::SubControl button,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QStyleOptionSpinBox option;
    option.initFrom(editor);
    option.subControls =
        QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    // Button symbols and frame influence the rectangle the style computes, so they are copied from
    // the editor. With other values the click could land beside the button.
    option.buttonSymbols = editor->buttonSymbols();
    option.frame = editor->hasFrame();
    const QRect rect = editor->style()->subControlRect(QStyle::CC_SpinBox, &option, button, editor);
    QTest::mouseClick(editor, Qt::LeftButton, modifiers, rect.center());
}

void turnWheel(QWidget *widget, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF position = QRectF(widget->rect()).center();
    // The vertical angle delta is 120 units for one notch, so -1 notch gives -120, a turn towards
    // the user. The pixel delta stays empty, as with an ordinary mouse wheel.
    QWheelEvent wheel(position, widget->mapToGlobal(position), QPoint(),
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the next gesture already sees the stepped value.
    QApplication::sendEvent(widget, &wheel);
}

// Replays one gesture. The Set kinds call the editor directly and the others go through input
// events, so key handling, text checking and stepping take the same path as for a user.
void perform(DecimalSpinEdit *editor, QWidget *elsewhere, const Gesture &gesture)
{
    switch (gesture.kind) {
    case Gesture::SetValue:
        editor->setValue(gesture.number);
        break;
    case Gesture::SetIncrement:
        editor->setIncrement(gesture.number);
        break;
    case Gesture::SetDecimalPlaces:
        editor->setDecimalPlaces(static_cast<int>(gesture.number));
        break;
    case Gesture::Type:
        // Selecting everything first makes the first accepted character replace the old text
        // rather than extend it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // Characters arrive one at a time, so the editor accepts or refuses them singly: "1x2e"
        // can leave "12" rather than being refused whole.
        QTest::keyClicks(editor, gesture.text);
        break;
    case Gesture::Erase:
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        break;
    case Gesture::KeyUp:
        QTest::keyClick(editor, Qt::Key_Up);
        break;
    case Gesture::KeyDown:
        QTest::keyClick(editor, Qt::Key_Down);
        break;
    case Gesture::ButtonUp:
        clickSpinButton(editor, QStyle::SC_SpinBoxUp);
        break;
    case Gesture::ButtonDown:
        clickSpinButton(editor, QStyle::SC_SpinBoxDown);
        break;
    case Gesture::WheelUp:
        turnWheel(editor, 1);
        break;
    case Gesture::WheelDown:
        turnWheel(editor, -1);
        break;
    case Gesture::CtrlKeyUp:
        QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier);
        break;
    case Gesture::CtrlKeyDown:
        QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
        break;
    case Gesture::CtrlButtonUp:
        clickSpinButton(editor, QStyle::SC_SpinBoxUp, Qt::ControlModifier);
        break;
    case Gesture::CtrlWheelUp:
        turnWheel(editor, 1, Qt::ControlModifier);
        break;
    case Gesture::PageUp:
        QTest::keyClick(editor, Qt::Key_PageUp);
        break;
    case Gesture::PageDown:
        QTest::keyClick(editor, Qt::Key_PageDown);
        break;
    case Gesture::PressEnter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    case Gesture::LeaveEditor:
        // Formatting on focus loss needs a focus change, so another focusable widget has to take
        // it. The check below makes sure the editor has lost focus before the next gesture or the
        // final comparison.
        elsewhere->setFocus(Qt::TabFocusReason);
        TRY_VERIFY(!editor->hasFocus());
        break;
    }
}

} // namespace

// Lets a QVariant carry a list of gestures, which addColumn and QFETCH need. The macro specialises
// a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Gesture)

class TestDecimalSpinEdit : public QObject {
    Q_OBJECT

private slots:
    void valueSemantics_data();
    void valueSemantics();
    void boundLabelFollowsEditor();
};

// Qt Test calls this before valueSemantics and then runs that test once per row. The order of the
// values streamed into a row must match the order of the columns.
void TestDecimalSpinEdit::valueSemantics_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<Gestures>("gestures");
    QTest::addColumn<double>("expectedValue");
    QTest::addColumn<QString>("expectedText");

    using G = Gesture;
    const QString en = QStringLiteral("en_US");

    QTest::newRow("dead zone starts at 0") << en << 0.0 << 25.0 << Gestures{} << 0.0 << "0.0";
    // This row and the next differ only in the gestures. The range 8 to 12 leaves the initial 0
    // alone, and the later change of step and decimals is what brings it up to 8.
    QTest::newRow("resolution limited by its decimal places") << en << 8.0 << 12.0 << resolutionSetUp << 8.0 << "8";
    QTest::newRow("bounds alone do not limit") << en << 8.0 << 12.0 << Gestures{} << 0.0 << "0.0";

    QTest::newRow("2.3 reads back") << en << 0.0 << 25.0 << Gestures{{G::SetValue, 2.3}} << 2.3 << "2.3";
    QTest::newRow("2.26 shown rounded, read unrounded")
        << en << 0.0 << 25.0 << Gestures{{G::SetValue, 2.26}} << 2.26 << "2.3";
    QTest::newRow("above range") << en << 0.0 << 25.0 << Gestures{{G::SetValue, 25.5}} << 25.0 << "25.0";
    QTest::newRow("below range") << en << 0.0 << 25.0 << Gestures{{G::SetValue, -0.1}} << 0.0 << "0.0";
    QTest::newRow("resolution 0") << en << 8.0 << 12.0 << resolutionSetUp + Gestures{{G::SetValue, 0}} << 8.0 << "8";
    QTest::newRow("resolution 13") << en << 8.0 << 12.0 << resolutionSetUp + Gestures{{G::SetValue, 13}} << 12.0
                                   << "12";
    // Changing the decimals reformats the stored 2.26 as "2". It must not read the number back
    // from the shorter text, which would lose the fraction.
    QTest::newRow("fewer decimals keep the number")
        << en << 0.0 << 25.0 << Gestures{{G::SetValue, 2.26}, {G::SetDecimalPlaces, 0}} << 2.26 << "2";
    // Every comparison with NaN is false, so a plain range check would let it through. The row
    // expects the earlier 4 to survive.
    QTest::newRow("not a number keeps the value")
        << en << 0.0 << 25.0 << Gestures{{G::SetValue, 4}, {G::SetValue, qQNaN()}} << 4.0 << "4.0";

    // Each step adds the increment to the stored number, so three steps hold
    // 0.30000000000000004, not 0.3.
    QTest::newRow("three steps up") << en << 0.0 << 25.0 << times(3, G::KeyUp) << 0.1 + 0.1 + 0.1 << "0.3";
    QTest::newRow("step up at maximum") << en << 0.0 << 25.0 << Gestures{{G::SetValue, 25}, {G::KeyUp}} << 25.0
                                        << "25.0";
    QTest::newRow("step down at minimum") << en << 0.0 << 25.0 << times(2, G::KeyDown) << 0.0 << "0.0";
    // The text alone can't tell the two possible starting points apart: 2.26 - 0.1 is 2.16 and
    // shows "2.2", and a step from the displayed 2.3 would show "2.2" as well. The exact value
    // decides.
    QTest::newRow("step down from a rounded display")
        << en << 0.0 << 25.0 << Gestures{{G::SetValue, 2.26}, {G::KeyDown}} << 2.26 - 0.1 << "2.2";
    // From 8, four steps reach 12 and the remaining two must leave it there.
    QTest::newRow("resolution steps to 12 and stops")
        << en << 8.0 << 12.0 << resolutionSetUp + times(6, G::KeyUp) << 12.0 << "12";
    QTest::newRow("spin buttons") << en << 0.0 << 25.0 << times(2, G::ButtonUp) + times(1, G::ButtonDown) << 0.1
                                  << "0.1";
    QTest::newRow("spin button at maximum")
        << en << 8.0 << 12.0 << resolutionSetUp + Gestures{{G::SetValue, 12}, {G::ButtonUp}} << 12.0 << "12";
    QTest::newRow("wheel, one increment per notch") << en << 0.0 << 25.0 << times(2, G::WheelUp) << 0.2 << "0.2";
    // Ctrl makes no bigger step; Page Up/Down keep Qt's ten increments.
    QTest::newRow("Ctrl+Up on 5.0") << en << 0.0 << 25.0 << Gestures{{G::SetValue, 5}, {G::CtrlKeyUp}} << 5.0 + 0.1
                                    << "5.1";
    QTest::newRow("Ctrl+Down on 5.0") << en << 0.0 << 25.0 << Gestures{{G::SetValue, 5}, {G::CtrlKeyDown}} << 5.0 - 0.1
                                      << "4.9";
    QTest::newRow("Ctrl+click on the up button") << en << 0.0 << 25.0 << times(1, G::CtrlButtonUp) << 0.1 << "0.1";
    QTest::newRow("Ctrl+wheel, one increment per notch")
        << en << 0.0 << 25.0 << times(2, G::CtrlWheelUp) << 0.1 + 0.1 << "0.2";
    QTest::newRow("Ctrl+Up on the resolution")
        << en << 8.0 << 12.0 << resolutionSetUp + times(1, G::CtrlKeyUp) << 9.0 << "9";
    // Ten increments are added as one product: 10 * 0.1 is exactly 1.0 in double arithmetic, while
    // ten separate additions of 0.1 would end at 0.9999999999999999 and fail the exact comparison.
    QTest::newRow("Page Up, ten increments") << en << 0.0 << 25.0 << times(1, G::PageUp) << 10 * 0.1 << "1.0";
    QTest::newRow("Page Down, ten increments")
        << en << 0.0 << 25.0 << Gestures{{G::SetValue, 5}, {G::PageDown}} << 5.0 - 10 * 0.1 << "4.0";
    // From 8 the jump would reach 18, so it is cut to 12 rather than refused.
    QTest::newRow("Page Up stops at maximum")
        << en << 8.0 << 12.0 << resolutionSetUp + times(1, G::PageUp) << 12.0 << "12";
    QTest::newRow("wheel below minimum") << en << 8.0 << 12.0 << resolutionSetUp + times(1, G::WheelDown) << 8.0 << "8";

    // During typing the value is limited at once but the text is left alone. Rewriting "30" to
    // "25.0" in mid-entry would disturb whoever is still typing.
    QTest::newRow("typing follows at once, text kept")
        << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "30"}} << 25.0 << "30";
    QTest::newRow("typed text formatted on focus loss")
        << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "30"}, {G::LeaveEditor}} << 25.0 << "25.0";
    QTest::newRow("typed text formatted on Enter")
        << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "30"}, {G::PressEnter}} << 25.0 << "25.0";
    // Leaving the editor shortens the text to one decimal but keeps 2.26, so formatting must not
    // parse its own rounded output.
    QTest::newRow("typed extra decimals kept")
        << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "2.26"}, {G::LeaveEditor}} << 2.26 << "2.3";
    // The step starts from the limited value 25, not from the 30 still on display, and it also
    // replaces the typed text with a formatted one.
    QTest::newRow("step from typed text")
        << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "30"}, {G::KeyDown}} << 25.0 - 0.1 << "24.9";
    QTest::newRow("empty text counts as 0") << en << 0.0 << 25.0 << Gestures{{G::SetValue, 5}, {G::Erase}} << 0.0 << "";
    // Empty text reads as 0, and the range then lifts it to 8. The text stays empty, so the old 10
    // neither remains nor returns.
    QTest::newRow("empty text limited") << en << 8.0 << 12.0
                                        << resolutionSetUp + Gestures{{G::SetValue, 10}, {G::Erase}} << 8.0 << "";
    QTest::newRow("lone minus counts as 0")
        << en << 0.0 << 25.0 << Gestures{{G::SetValue, 5}, {G::Type, 0, "-"}} << 0.0 << "-";
    QTest::newRow("lone plus counts as 0")
        << en << 0.0 << 25.0 << Gestures{{G::SetValue, 5}, {G::Type, 0, "+"}} << 0.0 << "+";
    QTest::newRow("negative limited, then formatted")
        << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "-3"}, {G::LeaveEditor}} << 0.0 << "0.0";
    // The "e" is refused too, although it could begin an exponent in a floating-point number.
    QTest::newRow("letters refused") << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "1x2e"}} << 12.0 << "12";
    // Only the second dot is dropped and the 5 after it is kept, giving 1.25. Both decimals stay
    // visible because editing hasn't finished.
    QTest::newRow("second separator refused") << en << 0.0 << 25.0 << Gestures{{G::Type, 0, "1.2.5"}} << 1.25 << "1.25";

    const QString de = QStringLiteral("de_DE");
    QTest::newRow("locale separator shown") << de << 0.0 << 25.0 << Gestures{{G::SetValue, 2.5}} << 2.5 << "2,5";
    // The comma must be understood on input as well as shown: "1,26" is held as 1.26 and formatted
    // as "1,3".
    QTest::newRow("locale separator typed")
        << de << 0.0 << 25.0 << Gestures{{G::Type, 0, "1,26"}, {G::LeaveEditor}} << 1.26 << "1,3";
}

void TestDecimalSpinEdit::valueSemantics()
{
    QFETCH(QString, locale);
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(Gestures, gestures);
    QFETCH(double, expectedValue);
    QFETCH(QString, expectedText);

    // The window is on the stack and owns both widgets, so they are destroyed with it even when a
    // check returns early.
    QWidget window;
    auto *editor = new DecimalSpinEdit(&window);
    auto *elsewhere = new QLineEdit(&window);
    editor->setLocale(QLocale(locale));
    editor->setGeometry(10, 10, 70, editor->sizeHint().height());
    elsewhere->move(10, 60);

    // The order in which the window sets up its grid editors.
    editor->setDecimalPlaces(1);
    // Step and decimals come before the range here, so setting the bounds is the last thing done.
    // The rows without gestures depend on this order.
    editor->setIncrement(0.1);
    editor->setMinValue(minValue);
    editor->setMaxValue(maxValue);

    window.show();
    window.activateWindow();
    // Keyboard focus is only given inside an active window, so activation has to be complete
    // before the editor asks for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor->setFocus(Qt::OtherFocusReason);
    TRY_VERIFY(editor->hasFocus());

    for (const Gesture &gesture : gestures)
        perform(editor, elsewhere, gesture);

    // Exact: the editor must hand back the very number it holds.
    QVERIFY2(
        editor->value() == expectedValue,
        qPrintable(
            QStringLiteral("value %1, expected %2").arg(editor->value(), 0, 'g', 17).arg(expectedValue, 0, 'g', 17)));
    // Compared after the value, so a row fails here only if the number was right and its display
    // was not.
    QCOMPARE(editor->text(), expectedText);
}

void TestDecimalSpinEdit::boundLabelFollowsEditor()
{
    QWidget window;
    window.resize(400, 200);
    // The editor's font is large and bold and is set after the label's font, so the size check
    // further down shows that it doesn't spill over to the label.
    QFont editorFont(QStringLiteral("Arial Black"), 11);
    editorFont.setBold(true);
    QFont captionFont = window.font();
    captionFont.setPointSize(8);

    // Two editors of one column, set up before the window shows like the
    // grid's; the lower one is placed in its parent only after construction.
    auto *upper = new DecimalSpinEdit(&window);
    auto *lower = new DecimalSpinEdit;
    // The label has to move to the new parent along with the editor, because it is a sibling of
    // the editor and not its child.
    lower->setParent(&window);
    for (DecimalSpinEdit *editor : {upper, lower}) {
        editor->setBoundLabelCaption(QStringLiteral(" Axis X"));
        editor->setBoundLabelFont(captionFont);
        editor->setFont(editorFont);
    }
    upper->setGeometry(75, 73, 70, upper->sizeHint().height());
    lower->setGeometry(75, 103, 70, lower->sizeHint().height());
    // Has no caption, so its label must stay hidden although the editor itself is shown.
    auto *bare = new DecimalSpinEdit(&window);
    bare->setGeometry(148, 73, 70, bare->sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QLabel *label = upper->boundLabel();
    QCOMPARE(label->parentWidget(), &window);
    QCOMPARE(lower->boundLabel()->parentWidget(), &window);
    QVERIFY(label->isVisible());
    QVERIFY(!bare->boundLabel()->isVisible());
    QCOMPARE(label->text(), QStringLiteral(" Axis X"));
    QCOMPARE(label->font().pointSize(), 8);
    QCOMPARE(label->size(), label->sizeHint());

    // Centres the label over the editor and puts its lower edge the indent above the editor's top.
    // For an editor at (75, 73) and 70 wide, a label of 40 by 12 with indent 3 would belong at
    // (90, 58).
    const auto expectedTopLeft = [](const DecimalSpinEdit *editor, int indent) {
        const QLabel *l = editor->boundLabel();
        return QPoint(editor->x() + (editor->width() - l->width()) / 2, editor->y() - l->height() - indent);
    };
    QCOMPARE(label->pos(), expectedTopLeft(upper, 3));

    // The lower editor's label lies beneath the upper editor, which covers it.
    const QLabel *coveredLabel = lower->boundLabel();
    const QPoint coveredPoint = coveredLabel->geometry().center();
    QVERIFY(upper->geometry().contains(coveredPoint));
    // childAt returns the topmost visible child at the point, which may be the line edit inside
    // the spin box. Hence the ancestor check beside the direct comparison.
    QWidget *onTop = window.childAt(coveredPoint);
    QVERIFY(onTop == upper || upper->isAncestorOf(onTop));

    // The position is compared right after the call, with no event processing in between, so the
    // label has to follow synchronously.
    upper->move(294, 40);
    QCOMPARE(label->pos(), expectedTopLeft(upper, 3));
    upper->resize(91, upper->height()); // odd width difference: rounds toward zero
    QCOMPARE(label->pos(), expectedTopLeft(upper, 3));
    upper->setBoundLabelIndent(7);
    QCOMPARE(label->pos(), expectedTopLeft(upper, 7));

    upper->hide();
    QVERIFY(!label->isVisible());
    upper->show();
    QVERIFY(label->isVisible());
    // The editor is still visible here, so the empty caption alone must hide the label.
    upper->setBoundLabelCaption(QString());
    QVERIFY(!label->isVisible());

    // The window is the label's parent, so deleting the editor wouldn't remove the label by
    // itself. The guarded pointer turns null only if the editor deletes it, and at once rather
    // than through the event loop.
    const QPointer<QLabel> watched = label;
    delete upper;
    QVERIFY(watched.isNull());
}

QTEST_MAIN(TestDecimalSpinEdit)
#include "tst_decimalspinedit.moc"
