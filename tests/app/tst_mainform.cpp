/*
 * Builds the main form on an in-memory HID backend and checks widget places and texts, frame,
 * icons, lights, closing, the log and the box shown for an escaped exception. FormFixture supplies
 * the form where its start state is enough. Two tests construct TMainForm themselves, because they
 * need a pointer to the backend before the form takes ownership of it. Whatever hangs on a timer
 * or a posted event is awaited with the TRY_ macros, since it can happen only while the event loop
 * runs. The file has its own main so that the tests run under QorvaneApplication.
 */
#include "FormFixture.h"
#include "QorvaneApplication.h"
#include "TryMacros.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <stdexcept>

// The window as it starts: layout, lights, closing, the log area, and what
// happens to an exception that escapes a handler.
class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void layoutMatchesTheTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry"); // labels size to their text: only their place is checked
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sizedToText");

        // The name serves twice, as the row's tag in the test output and as the object name the
        // test looks up. Geometry is relative to the named parent, so the parent is part of what a
        // row pins down.
        const auto row = [](const char *name, const char *parent, QRect geometry, const char *text,
                            bool sized = false) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry
                                << QString::fromLatin1(text) << sized;
        };
        row("GroupBox2", "clientArea", {8, 8, 529, 33}, "");
        row("sLabelFX3", "GroupBox2", {13, 8, 407, 24}, "Joystick not connected");
        row("img_Target", "GroupBox2", {496, 12, 16, 16}, "");
        row("sImage2", "clientArea", {552, 20, 16, 16}, "");
        row("sLabel4", "clientArea", {576, 20, 6, 16}, "  ", true);
        row("sLabel1", "clientArea", {8, 84, 45, 16}, "DZ Low", true);
        row("sLabel2", "clientArea", {8, 112, 49, 16}, "DZ High", true);
        row("sLabel3", "clientArea", {4, 140, 64, 16}, "Resolution", true);
        row("sButton1", "clientArea", {696, 32, 83, 33}, "Write");
        row("sButton2", "clientArea", {696, 96, 83, 25}, "Default");
        row("btnStart", "clientArea", {696, 130, 81, 31}, "Bootloader");
        row("cbLog", "clientArea", {520, 274, 43, 20}, "Log");
        row("sBitBtn3", "clientArea", {600, 272, 51, 25}, "Clear");
        row("sMemo1", "clientArea", {8, 304, 681, 185}, "");
    }

    void layoutMatchesTheTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, sizedToText);

        FormFixture f;
        auto *widget = f.form.findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        // For these rows the width and height in the table are not compared. "DZ Low" must sit at
        // (8, 84), but may be wider than 45 if the font needs it; it fails only when narrower than
        // its size hint, which would cut the text.
        if (sizedToText) {
            QCOMPARE(widget->pos(), geometry.topLeft());
            QVERIFY(widget->width() >= widget->sizeHint().width());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        // A StatusImage is left out even if it is a label, as it shows a picture and not the row's
        // text. Widgets that are neither label nor button are checked for place alone.
        if (auto *label = qobject_cast<QLabel *>(widget); label && !qobject_cast<StatusImage *>(widget))
            QCOMPARE(label->text(), text);
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            QCOMPARE(button->text(), text);
            // The text must fit whatever font fontconfig puts in for the one we ask for.
            QVERIFY2(button->fontMetrics().horizontalAdvance(text) < button->width(), qPrintable(text));
        }
    }

    void windowFrameAndStartState()
    {
        FormFixture f;
        QCOMPARE(f.form.windowTitle(), QStringLiteral("Qorvane  V.1.00"));
        QCOMPARE(f.form.minimumSize(), f.form.maximumSize()); // not resizable
        QVERIFY(!(f.form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(f.form.findChild<QWidget *>("clientArea")->pos(), QPoint(1, 1)); // the inner border

        // The client area shows the strip, the grid and the buttons, not the log area.
        const int clientBottom = f.form.height() - 1;
        // One pixel is taken off the form's height for the border. QRect::bottom() is top + height
        // - 1, so btnStart ends at 130 + 31 - 1 = 160, while the Clear button starts at 272: the
        // window's height has to put its lower edge between the two.
        QVERIFY(f.find<QWidget>("btnStart")->geometry().bottom() < clientBottom);
        QVERIFY(f.form.ParamEdits[2]->geometry().bottom() < clientBottom);
        QVERIFY(f.find<QWidget>("cbLog")->y() > clientBottom);
        QVERIFY(f.find<QWidget>("sBitBtn3")->y() > clientBottom);

        QVERIFY(!f.find<QCheckBox>("cbLog")->isChecked());
        QCOMPARE(f.find<QPushButton>("btnStart")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.find<QPushButton>("btnStart")->cursor().shape(), Qt::PointingHandCursor);
        // Lights are compared by image index. The list checked further down gives the indices
        // their colours: 0 green, 1 grey, 2 red, so reordering the images would change what each
        // light shows.
        QCOMPARE(f.calibrationLight(), 2);
        QCOMPARE(f.calibrationText(), QStringLiteral("  "));
        QVERIFY(!f.form.windowIcon().isNull());
        QCOMPARE(f.form.windowIcon().availableSizes().size(), 12);

        QCOMPARE(f.form.sAlphaImageList1.count(), 3);
        const QStringList names{QStringLiteral("circle_green"), QStringLiteral("circle_grey"),
                                QStringLiteral("circle_red")};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.form.sAlphaImageList1.imageName(i), names[i]);
            const QImage image = f.form.sAlphaImageList1.image(i).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY(image.hasAlphaChannel());
        }
    }

    void connectionLightIsRedUntilTheFirstTickThenFollowsTheDevice()
    {
        // The form owns the backend through the unique_ptr; this raw pointer is kept to plug and
        // unplug devices and must not be used after the form is gone.
        auto *backend = new MemoryHidBackend;
        TMainForm form(std::unique_ptr<HidBackend>(backend), [](int) {});
        auto *light = form.findChild<StatusImage *>("img_Target");
        // No event has been processed yet, so Timer1 cannot have fired and the light still has its
        // initial index. After the first tick it is 1 without a device and 0 with one, and
        // unplugging brings back 1, not 2.
        QCOMPARE(light->imageIndex(), 2);
        QCOMPARE(form.Timer1->interval(), 25);
        QVERIFY(form.Timer1->isActive());
        TRY_COMPARE(light->imageIndex(), 1);

        const int id = backend->plug({});
        TRY_COMPARE(light->imageIndex(), 0);
        backend->unplug(id);
        TRY_COMPARE(light->imageIndex(), 1);
    }

    void closingSetsTheFlagAndClosesTheWindow()
    {
        FormFixture f;
        // Without show() the last check would pass for a window that was hidden all along. close()
        // returns true only if the close event was accepted.
        f.form.show();
        QVERIFY(!f.form.SYS.Closing);
        QVERIFY(f.form.close());
        QVERIFY(f.form.SYS.Closing);
        QVERIFY(!f.form.isVisible());
    }

    void clearEmptiesTheLog()
    {
        FormFixture f;
        auto *memo = f.find<QPlainTextEdit>("sMemo1");
        memo->setPlainText(QStringLiteral("one\ntwo"));
        f.find<QPushButton>("sBitBtn3")->click();
        QVERIFY(memo->toPlainText().isEmpty());
    }

    // The HID layer's warnings go to the log, those it gave while it was
    // being made as well as later ones.
    void backendWarningsGoToTheLog()
    {
        // The using-declaration gives warn public access here, so the test can raise warnings from
        // outside the backend.
        struct WarningBackend : MemoryHidBackend {
            using HidBackend::warn;
        };
        auto backend = std::make_unique<WarningBackend>();
        WarningBackend *warner = backend.get();
        // Raised before any form exists, so the text has to be kept until a form can show it. The
        // comparison covers the whole log, so a warning that is lost, doubled or out of order
        // fails.
        warner->warn("udev is not available; no HID devices will be found");
        TMainForm form(std::move(backend), [](int) {});
        warner->warn("cannot list the hidraw devices");
        QCOMPARE(form.findChild<QPlainTextEdit *>(QStringLiteral("sMemo1"))->toPlainText(),
                 QStringLiteral("udev is not available; no HID devices will be found\ncannot list the hidraw devices"));
    }

    void escapedExceptionIsShownAndTheLoopGoesOn()
    {
        // An object whose event handler throws, as a faulty handler would.
        struct Thrower : QObject {
            bool event(QEvent *e) override
            {
                // Other events still go to QObject, so only the posted one throws.
                if (e->type() == QEvent::User)
                    throw std::runtime_error("something broke");
                return QObject::event(e);
            }
        } thrower;

        QString caption;
        QString message;
        QTimer boxWatcher;
        // A modal box holds up the code that opened it, so the test cannot close it in sequence.
        // This timer also fires in the box's own event loop, where it notes the texts and accepts.
        // It is declared after the strings it writes to and is therefore destroyed before them.
        connect(&boxWatcher, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                caption = box->windowTitle();
                message = box->text();
                box->accept();
            }
        });
        boxWatcher.start(10);
        // The queue takes ownership of the event. Delivery waits until TRY_COMPARE runs the loop,
        // by which time the watcher is already started.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        TRY_COMPARE(message, QStringLiteral("something broke"));
        QCOMPARE(caption, QStringLiteral("Qorvane"));

        bool loopGoesOn = false;
        QTimer::singleShot(0, [&] { loopGoesOn = true; });
        TRY_VERIFY(loopGoesOn);
    }
};

// QTEST_MAIN would create a plain QApplication, in which nothing turns an escaped exception into a
// message box.
int main(int argc, char *argv[])
{
    QorvaneApplication app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainform.moc"
