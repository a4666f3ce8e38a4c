#include "FormFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

// The 24 editors as the window builds them.
class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void editors_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("caption");
        const char *captions[] = {" Axis X",   " Axis Y", " Twist",      "",
                                  " Throttle", " Rudder", " Left Brake", " Right Brake"};
        const int lefts[] = {75, 148, 221, 294, 294, 440, 513, 586};
        for (int slot = 0; slot < 8; ++slot)
            QTest::addRow("slot %d", slot) << slot << lefts[slot] << (slot != 3) << QString::fromLatin1(captions[slot]);
    }

    void editors()
    {
        QFETCH(int, slot);
        QFETCH(int, left);
        QFETCH(bool, shown);
        QFETCH(QString, caption);

        FormFixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        const int tops[] = {73, 103, 133};
        for (int row = 0; row < 3; ++row) {
            DecimalSpinEdit *edit = f.form.ParamEdits[slot * 3 + row];
            QCOMPARE(edit->parentWidget()->objectName(), QStringLiteral("clientArea"));
            QCOMPARE(edit->pos(), QPoint(left, tops[row]));
            QCOMPARE(edit->width(), 70);
            QCOMPARE(edit->isVisible(), shown);
            QCOMPARE(edit->alignment(), Qt::AlignCenter);
            QCOMPARE(edit->font().family(), QStringLiteral("Arial Black"));
            QVERIFY(edit->font().bold());
            QVERIFY(edit->toolTip().isEmpty());

            const bool resolution = row == 2;
            QCOMPARE(edit->minValue(), resolution ? 8.0 : 0.0);
            QCOMPARE(edit->maxValue(), resolution ? 12.0 : 25.0);
            QCOMPARE(edit->increment(), resolution ? 1.0 : 0.1);
            QCOMPARE(edit->decimalPlaces(), resolution ? 0 : 1);
            QCOMPARE(edit->value(), resolution ? 8.0 : 0.0);
            QCOMPARE(edit->text(), resolution ? QStringLiteral("8") : QStringLiteral("0.0"));

            QLabel *label = edit->boundLabel();
            if (caption.isEmpty()) {
                QVERIFY(!label || !label->isVisible());
                continue;
            }
            QVERIFY(label);
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->isVisible(), shown);
            QCOMPARE(label->font().pointSize(), 8);
            QCOMPARE(label->x(), edit->x() + (edit->width() - label->width()) / 2);
            QCOMPARE(label->y(), edit->y() - label->height() - 3);
        }
    }

    void nothingStandsInTheEmptyColumn()
    {
        FormFixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        QWidget *client = f.find<QWidget>("clientArea");
        for (int top : {80, 110, 140}) {
            QWidget *at = client->childAt(367 + 35, top);
            QVERIFY2(!at || !qobject_cast<DecimalSpinEdit *>(at), "an editor stands at x = 367");
        }
    }

    void tabMovesThroughVisibleEditorsAfterDefault()
    {
        FormFixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.find<QPushButton>("sButton2")->setFocus();
        for (int slot = 0; slot < 8; ++slot) {
            if (slot == 3)
                continue;
            for (int row = 0; row < 3; ++row) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), f.form.ParamEdits[slot * 3 + row]);
            }
        }
    }

    // Tab and Shift+Tab go round every control in one order and leave the
    // log box like any other: it lies below the window's visible part, where
    // a Tab typed into it would trap the user unseen.
    void tabGoesRoundEveryControl_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("Tab") << true;
        QTest::newRow("Shift+Tab") << false;
    }

    void tabGoesRoundEveryControl()
    {
        QFETCH(bool, forward);
        FormFixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        QList<QWidget *> order;
        for (const char *name : {"cbLog", "sBitBtn3", "sMemo1", "sButton1", "sButton2"})
            order << f.find<QWidget>(name);
        for (int slot = 0; slot < 8; ++slot) {
            for (int row = 0; slot != 3 && row < 3; ++row)
                order << f.editor(slot, row);
        }
        // The drawer's toggle comes after the layout's controls; the drawer
        // itself is closed.
        order << f.find<QWidget>("drawerToggle");
        QCOMPARE(order.size(), 5 + 21 + 1);
        if (!forward)
            std::reverse(order.begin(), order.end());

        order.front()->setFocus(Qt::TabFocusReason);
        for (int step = 1; step <= order.size(); ++step) {
            if (forward)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QWidget *expected = order[step % order.size()];
            QVERIFY2(QApplication::focusWidget() == expected,
                     qPrintable(QStringLiteral("step %1: %2 has the focus, not %3")
                                    .arg(step)
                                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                     : QStringLiteral("nothing"),
                                         expected->objectName())));
        }
        QVERIFY(f.find<QPlainTextEdit>("sMemo1")->toPlainText().isEmpty()); // no tab typed on the way
    }

    void editingStartsNothing()
    {
        FormFixture f;
        f.connectJoystick();
        f.form.show();
        DecimalSpinEdit *edit = f.form.ParamEdits[0];
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClicks(edit, QStringLiteral("1"));
        QVERIFY(f.backend->transfers().empty());
        QVERIFY(!f.form.Timer3->isActive());
        QVERIFY(f.pauses.empty());
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
