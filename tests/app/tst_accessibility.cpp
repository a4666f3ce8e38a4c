#include "DecimalSpinEdit.h"
#include "FormFixture.h"
#include "ParamBlock.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// What a screen reader learns about the window through QAccessible: the
// names of the controls, and the announcements when a state changes.
namespace {

struct Heard {
    QAccessible::Event type;
    QObject *object;
    QString text; // the name or description the event announces
};
QList<Heard> heard;

void record(QAccessibleEvent *event)
{
    QString text;
    if (QAccessibleInterface *target = event->accessibleInterface()) {
        if (event->type() == QAccessible::NameChanged)
            text = target->text(QAccessible::Name);
        else if (event->type() == QAccessible::DescriptionChanged)
            text = target->text(QAccessible::Description);
    }
    heard.append({event->type(), event->object(), text});
}

// The texts of the events of `type` raised for `object`, oldest first.
QStringList announced(const QObject *object, QAccessible::Event type)
{
    QStringList texts;
    for (const Heard &h : std::as_const(heard)) {
        if (h.object == object && h.type == type)
            texts << h.text;
    }
    return texts;
}

QString description(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
}

// The names of the spin boxes a screen reader can reach, in the tree's order.
void collectSpinBoxes(QAccessibleInterface *node, QStringList &names)
{
    if (node->role() == QAccessible::SpinBox && !node->state().invisible)
        names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        collectSpinBoxes(node->child(i), names);
}

constexpr std::uint8_t kCalibrated = 0x01;
constexpr std::uint8_t kNotCalibrated = 0x00;

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt raises accessibility events only while an assistive technology
        // listens; this stands in for one.
        QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (!platform)
            QSKIP("this platform has no accessibility");
        QAccessible::installUpdateHandler(record);
        platform->setActive(true);
    }
    void init() { heard.clear(); }

    // Spelled out: the captions abbreviate ("Axis X", "DZ Low"), and read
    // aloud an abbreviation says nothing.
    void everyEditorIsNamedByColumnAndRow()
    {
        FormFixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));

        const char *columns[] = {"X axis", "Y axis", "Twist", "Throttle", "Rudder", "Left brake", "Right brake"};
        const char *rows[] = {"low dead zone", "high dead zone", "resolution"};
        QStringList expected;
        for (const char *column : columns) {
            for (const char *row : rows)
                expected << QStringLiteral("%1, %2").arg(QLatin1String(column), QLatin1String(row));
        }
        QStringList found;
        collectSpinBoxes(QAccessible::queryAccessibleInterface(&f.form), found);
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);

        // Slot 3's editors are never shown; nothing is to be read for them.
        for (int row = 0; row < 3; ++row) {
            QAccessibleInterface *hidden = QAccessible::queryAccessibleInterface(f.editor(3, row));
            QVERIFY(hidden->state().invisible);
            QVERIFY(hidden->text(QAccessible::Name).isEmpty());
        }
    }

    void controlsHaveNamesAndRoles_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const auto row = [](const char *object, const char *name, QAccessible::Role role) {
            QTest::newRow(object) << QString::fromLatin1(object) << QString::fromLatin1(name) << int(role);
        };
        row("img_Target", "Connection", QAccessible::Graphic);
        row("sImage2", "Calibration", QAccessible::Graphic);
        row("sLabelFX3", "Joystick not connected", QAccessible::StaticText);
        row("sButton1", "Write", QAccessible::Button);
        row("sButton2", "Default", QAccessible::Button);
        row("btnStart", "Bootloader", QAccessible::Button);
        row("cbLog", "Log", QAccessible::CheckBox);
        row("sBitBtn3", "Clear", QAccessible::Button);
        row("sMemo1", "Log", QAccessible::EditableText);
    }

    void controlsHaveNamesAndRoles()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        QFETCH(int, role);
        FormFixture f;
        f.form.show();
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(f.find<QWidget>(qPrintable(object)));
        QVERIFY(control);
        QCOMPARE(control->text(QAccessible::Name), name);
        QCOMPARE(int(control->role()), role);
    }

    // The lights' descriptions along a session: the connection light follows
    // its timer, the calibration light the last read. A red calibration
    // light means "unknown" before the first read and "Not Calibrated"
    // after it, so the description must change although the colour does not.
    void lightsDescribeTheirState()
    {
        FormFixture f;
        QWidget *connection = f.find<QWidget>("img_Target");
        QWidget *calibration = f.find<QWidget>("sImage2");
        const auto states = [&] { return QStringList{description(connection), description(calibration)}; };

        QCOMPARE(states(), (QStringList{"Joystick not connected", "Calibration unknown"}));
        heard.clear();
        f.tick();
        QCOMPARE(states(), (QStringList{"Joystick not connected", "Calibration unknown"}));

        const int id = f.connectJoystick();
        QCOMPARE(states(), (QStringList{"Joystick not connected", "Calibration unknown"})); // until the tick
        f.tick();
        QCOMPARE(states(), (QStringList{"Joystick connected", "Calibration unknown"}));

        f.reply = FormFixture::sampleReply(kNotCalibrated);
        QVERIFY(f.form.Read_Param_DZ());
        QCOMPARE(f.calibrationLight(), int(LightRed)); // the colour it had before the read
        QCOMPARE(states(), (QStringList{"Joystick connected", "Not Calibrated"}));

        f.reply = FormFixture::sampleReply(kCalibrated);
        QVERIFY(f.form.Read_Param_DZ());
        QCOMPARE(states(), (QStringList{"Joystick connected", "Calibrated"}));

        f.backend->unplug(id);
        f.settle();
        f.tick();
        f.tick();
        QCOMPARE(states(), (QStringList{"Joystick not connected", "Calibrated"}));

        // Every change was announced once, and the timer's repeats were not.
        QCOMPARE(announced(connection, QAccessible::DescriptionChanged),
                 (QStringList{"Joystick connected", "Joystick not connected"}));
        QCOMPARE(announced(calibration, QAccessible::DescriptionChanged),
                 (QStringList{"Not Calibrated", "Calibrated"}));
    }

    // A screen reader reads an editor's value, its range and its step through
    // the value interface, and hears when the value changes.
    void editorsTellTheirValueRangeAndStep_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::newRow("dead zone") << 0 << 2.3 << 0.0 << 25.0 << 0.1;
        QTest::newRow("resolution") << 2 << 10.0 << 8.0 << 12.0 << 1.0;
    }

    void editorsTellTheirValueRangeAndStep()
    {
        QFETCH(int, row);
        QFETCH(double, value);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);

        FormFixture f;
        DecimalSpinEdit *editor = f.editor(1, row);
        QAccessibleValueInterface *accessible = QAccessible::queryAccessibleInterface(editor)->valueInterface();
        QVERIFY(accessible);
        QCOMPARE(accessible->minimumValue().toDouble(), minimum);
        QCOMPARE(accessible->maximumValue().toDouble(), maximum);
        QCOMPARE(accessible->minimumStepSize().toDouble(), step);
        QCOMPARE(accessible->currentValue().toDouble(), minimum); // before any read

        heard.clear();
        editor->setValue(value);
        QCOMPARE(accessible->currentValue().toDouble(), value);
        QCOMPARE(announced(editor, QAccessible::ValueChanged).size(), 1);
        editor->setValue(value); // no change, nothing to announce
        QCOMPARE(announced(editor, QAccessible::ValueChanged).size(), 1);

        // A screen reader may set the value too; the editor keeps its range.
        accessible->setCurrentValue(maximum + 5);
        QCOMPARE(editor->value(), maximum);
    }

    void statusLineAnnouncesNewText()
    {
        FormFixture f;
        QLabel *status = f.find<QLabel>("sLabelFX3");
        heard.clear();
        MemoryHidBackend::DeviceTraits traits;
        traits.featureReportByteLength = 29; // too short for the parameter block
        f.connectJoystick(traits);
        f.reply = FormFixture::sampleReply(kCalibrated);
        QVERIFY(f.form.Read_Param_DZ());
        const QString failure = f.status();
        QVERIFY(failure != QStringLiteral("Joystick not connected"));

        QCOMPARE(announced(status, QAccessible::NameChanged).value(0), QStringLiteral("Test Joystick"));
        QCOMPARE(announced(status, QAccessible::NameChanged).constLast(), failure);
        QCOMPARE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name), failure);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
