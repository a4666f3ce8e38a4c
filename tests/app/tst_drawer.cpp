#include "Drawer.h"
#include "FormFixture.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>

// The drawer below the grid: closed, the window is the layout's and the
// toggle stands in free space; the toggle and F9 open and close it, the
// window growing and shrinking by the drawer alone; the window remembers.
class TestDrawer : public QObject {
    Q_OBJECT
private slots:
    void init() { forgetDrawer(); }
    void cleanup() { forgetDrawer(); }

    void closedAtFirstWithTheToggleInFreeSpace()
    {
        FormFixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        QVERIFY(!f.form.isDrawerOpen());
        QVERIFY(!f.form.drawer()->isVisible());
        QCOMPARE(f.form.height(), TMainForm::kClientHeight);

        auto *toggle = f.find<QToolButton>("drawerToggle");
        QVERIFY(toggle && toggle->isVisible());
        QVERIFY(toggle->geometry().bottom() < TMainForm::kClientHeight);
        QVERIFY2(toggle->fontMetrics().horizontalAdvance(toggle->text()) + 16 < toggle->width(),
                 qPrintable(toggle->text()));
        // It covers no control of the layout's nor any caption of the grid.
        QWidget *client = f.find<QWidget>("clientArea");
        for (QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other != toggle && other->isVisible())
                QVERIFY2(!other->geometry().intersects(toggle->geometry()), qPrintable(other->objectName()));
        }
    }

    // The toggle by mouse and by keyboard, and F9 from anywhere in the
    // window; the top edge stays, the width too, and the window stays fixed.
    void opensAndClosesByToggleAndKey()
    {
        FormFixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        const QSize closed = f.form.size();
        auto *toggle = f.find<QToolButton>("drawerToggle");

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(f.form.isDrawerOpen());
        QVERIFY(f.form.drawer()->isVisible());
        QCOMPARE(f.form.width(), closed.width());
        QCOMPARE(f.form.height(), closed.height() + Drawer::kHeight);
        QCOMPARE(f.form.minimumSize(), f.form.maximumSize());
        QCOMPARE(f.form.drawer()->y(), TMainForm::kClientHeight);
        QCOMPARE(toggle->arrowType(), Qt::UpArrow);

        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(!f.form.isDrawerOpen());
        QCOMPARE(f.form.size(), closed);

        f.editor(0, 0)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QVERIFY(f.form.isDrawerOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QVERIFY(!f.form.isDrawerOpen());
        QCOMPARE(f.form.size(), closed);
        QCOMPARE(f.edit(0, 0), 0.0); // F9 typed nothing
    }

    // After the last editor, Tab reaches the toggle, then the drawer's
    // pages when it is open; closing it from inside leaves the focus on the
    // toggle rather than on a hidden control.
    void tabReachesToggleThenPages()
    {
        FormFixture f;
        auto *page = new QLabel(QStringLiteral("page"));
        f.form.drawer()->addPage(page, QStringLiteral("Page"));
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        auto *toggle = f.find<QToolButton>("drawerToggle");
        QCOMPARE(toggle->accessibleName().isEmpty() ? toggle->text() : toggle->accessibleName(),
                 QStringLiteral("More"));

        f.editor(7, 2)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), toggle);
        QTest::keyClick(toggle, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *pages = f.find<QTabWidget>("drawerPages");
        QVERIFY(pages->isAncestorOf(QApplication::focusWidget())); // its tab bar
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), toggle);
    }

    void remembersWhetherItWasOpen()
    {
        {
            FormFixture f;
            f.form.setDrawerOpen(true);
        }
        {
            FormFixture f;
            QVERIFY(f.form.isDrawerOpen());
            QCOMPARE(f.form.height(), TMainForm::kClientHeight + Drawer::kHeight);
            f.form.setDrawerOpen(false);
        }
        FormFixture f;
        QVERIFY(!f.form.isDrawerOpen());
        QCOMPARE(f.form.height(), TMainForm::kClientHeight);
    }

private:
    static void forgetDrawer()
    {
        QSettings(QCoreApplication::applicationName(), QCoreApplication::applicationName()).clear();
    }
};

QTEST_MAIN(TestDrawer)
#include "tst_drawer.moc"
