#include "Drawer.h"
#include "FormFixture.h"
#include "InputLayoutText.h"
#include "LiveAxesPage.h"
#include "LiveAxisBar.h"
#include "TryMacros.h"

#include <QAccessible>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>

Q_DECLARE_METATYPE(AxisFill)
Q_DECLARE_METATYPE(HatDirection)

namespace {

InputAxis axisOf(std::uint16_t page, std::uint16_t usage, std::int64_t minimum, std::int64_t maximum)
{
    InputAxis axis;
    axis.name = axisUsageName(page, usage);
    axis.usagePage = page;
    axis.usage = usage;
    axis.logicalMinimum = minimum;
    axis.logicalMaximum = maximum;
    return axis;
}

// A stick on one unnumbered report: X and Y of 0..255, a hat of 0..7 with
// a null state, the Simulation page's throttle of 0..255, four buttons.
// Report: [0, X, Y, hat in the low nibble, throttle, buttons].
const QByteArray kStickDescriptor = "05010904a101"
                                    "09300931150026ff00750895028102"
                                    "093915002507750495018142750495018103"
                                    "050209bb150026ff00750895018102"
                                    "05091901290415002501750195048102750495018103"
                                    "c0";

} // namespace

// What the Live page makes of a node's layout and reports (its model), and
// the page in the window on the in-memory backend: it reads only while it
// is shown, shows the newest report, and greys out when the stick goes.
class TestLiveAxes : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings(QCoreApplication::applicationName(), QCoreApplication::applicationName()).clear(); }
    void cleanup() { init(); }

    void barsFillFromTheCentreOrTheLowEnd_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("usage");
        QTest::addColumn<qlonglong>("minimum");
        QTest::addColumn<qlonglong>("maximum");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<AxisFill>("fill");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        const auto row = [](const char *name, int page, int usage, qlonglong minimum, qlonglong maximum,
                            qlonglong value, AxisFill fill, double from, double to) {
            QTest::newRow(name) << page << usage << minimum << maximum << value << fill << from << to;
        };
        const AxisFill centre = AxisFill::FromCentre;
        const AxisFill low = AxisFill::FromLow;
        row("X at its low end", 0x01, 0x30, 0, 4095, 0, centre, 0.0, 0.5);
        row("X at its high end", 0x01, 0x30, 0, 4095, 4095, centre, 0.5, 1.0);
        row("signed Rz at rest", 0x01, 0x35, -512, 511, -1, centre, 511.0 / 1023, 0.5);
        row("rudder, signed, centred", 0x02, 0xBA, -127, 127, 0, centre, 0.5, 0.5);
        row("throttle at its low end", 0x02, 0xBB, -127, 127, -127, low, 0.0, 0.0);
        row("throttle three quarters", 0x02, 0xBB, 0, 1000, 750, low, 0.0, 0.75);
        row("slider", 0x01, 0x36, 0, 255, 51, low, 0.0, 0.2);
        row("brake", 0x02, 0xC5, 0, 100, 100, low, 0.0, 1.0);
        row("beyond the high end", 0x01, 0x31, 0, 255, 300, centre, 0.5, 1.0);
        row("beyond the low end", 0x02, 0xBB, 10, 20, 0, low, 0.0, 0.0);
        row("empty range", 0x01, 0x30, 5, 5, 5, centre, 0.0, 0.0);
        row("backwards range", 0x01, 0x30, 255, 0, 10, centre, 0.0, 0.0);
        row("vendor page", 0xFF00, 0x01, 0, 10, 10, centre, 0.5, 1.0);
    }

    void barsFillFromTheCentreOrTheLowEnd()
    {
        QFETCH(int, page);
        QFETCH(int, usage);
        QFETCH(qlonglong, minimum);
        QFETCH(qlonglong, maximum);
        QFETCH(qlonglong, value);
        QFETCH(AxisFill, fill);
        QFETCH(double, from);
        QFETCH(double, to);
        const InputAxis axis =
            axisOf(static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(usage), minimum, maximum);
        QCOMPARE(axisFill(axis), fill);
        const FillSpan span = fillSpan(axis, value);
        QVERIFY2(qAbs(span.from - from) < 1e-9 && qAbs(span.to - to) < 1e-9,
                 qPrintable(QStringLiteral("%1..%2").arg(span.from).arg(span.to)));
    }

    void hatsPointWhereTheirValueSays_data()
    {
        QTest::addColumn<qlonglong>("minimum");
        QTest::addColumn<qlonglong>("maximum");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<HatDirection>("direction");
        QTest::newRow("8-way up") << 0LL << 7LL << 0LL << HatDirection::Up;
        QTest::newRow("8-way up right") << 0LL << 7LL << 1LL << HatDirection::UpRight;
        QTest::newRow("8-way down") << 0LL << 7LL << 4LL << HatDirection::Down;
        QTest::newRow("8-way up left") << 0LL << 7LL << 7LL << HatDirection::UpLeft;
        QTest::newRow("8-way null state") << 0LL << 7LL << 8LL << HatDirection::Centred;
        QTest::newRow("8-way from 1, released") << 1LL << 8LL << 0LL << HatDirection::Centred;
        QTest::newRow("8-way from 1, right") << 1LL << 8LL << 3LL << HatDirection::Right;
        QTest::newRow("4-way right") << 0LL << 3LL << 1LL << HatDirection::Right;
        QTest::newRow("4-way left") << 0LL << 3LL << 3LL << HatDirection::Left;
        QTest::newRow("4-way released") << 0LL << 3LL << 15LL << HatDirection::Centred;
    }

    void hatsPointWhereTheirValueSays()
    {
        QFETCH(qlonglong, minimum);
        QFETCH(qlonglong, maximum);
        QFETCH(qlonglong, value);
        QFETCH(HatDirection, direction);
        QCOMPARE(hatDirection(axisOf(0x01, 0x39, minimum, maximum), value), direction);
    }

    // Hats go apart from the bars; each report changes only what it carries.
    void nodeKeepsTheNewestValueOfEachField()
    {
        LiveNode node("/dev/hidraw3", parse(kStickDescriptor));
        QCOMPARE(node.bars(), (std::vector<std::size_t>{0, 1, 3}));
        QCOMPARE(node.hats(), (std::vector<std::size_t>{2}));
        QVERIFY(!node.axisValue(0));

        const std::vector<std::uint8_t> first = {0, 0x10, 0xF0, 0x02, 0x80, 0x05};
        node.apply(decodeInputReport(node.layout(), first.data(), first.size()));
        QCOMPARE(*node.axisValue(0), 0x10);
        QCOMPARE(*node.axisValue(1), 0xF0);
        QCOMPARE(hatDirection(node.layout().axes[2], *node.axisValue(2)), HatDirection::Right);
        QCOMPARE(*node.axisValue(3), 0x80);
        QCOMPARE((std::vector<bool>{node.buttonDown(0), node.buttonDown(1), node.buttonDown(2), node.buttonDown(3)}),
                 (std::vector<bool>{true, false, true, false}));

        InputReading onlyX;
        onlyX.axes.push_back({0, 7});
        onlyX.axes.push_back({99, 1}); // beyond the layout: ignored
        onlyX.buttons.push_back({99, true});
        node.apply(onlyX);
        QCOMPARE(*node.axisValue(0), 7);
        QCOMPARE(*node.axisValue(1), 0xF0);
        QVERIFY(node.buttonDown(0));
    }

    void stickWithoutAxes()
    {
        // Four buttons and nothing else.
        LiveNode node("/dev/hidraw4", parse("05010904a101"
                                            "05091901290415002501750195048102750495018103"
                                            "c0"));
        QVERIFY(node.bars().empty());
        QVERIFY(node.hats().empty());
        QCOMPARE(node.layout().buttons.size(), std::size_t{4});
        const std::vector<std::uint8_t> report = {0, 0x08};
        node.apply(decodeInputReport(node.layout(), report.data(), report.size()));
        QVERIFY(node.buttonDown(3));
    }

    void namesAreWatchsWithTheirWordsTranslatable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("letters") << QStringLiteral("Rz");
        QTest::newRow("word") << QStringLiteral("Throttle");
        QTest::newRow("second of a name") << QStringLiteral("Slider#2");
        QTest::newRow("usage without a name") << QStringLiteral("ff00:0001");
    }

    void namesAreWatchsWithTheirWordsTranslatable()
    {
        QFETCH(QString, name);
        QCOMPARE(LiveAxesPage::axisTitle(name.toStdString()), name);
    }

    // Closed, the drawer opens no node. Open, the page reads every node of
    // the stick and shows the newest report, a screen reader reading each
    // bar's value and range; closed again, it lets go of the nodes.
    void readsOnlyWhileShown()
    {
        FormFixture f;
        MemoryHidBackend::DeviceTraits traits;
        traits.inputDescriptor = bytes(kStickDescriptor);
        traits.inputReports = {{0, 0x10, 0xF0, 0x02, 0x80, 0x05}, {0, 0x20, 0xE0, 0x08, 0x90, 0x00}};
        const int id = f.connectJoystick(traits);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        LiveAxesPage *page = f.form.liveAxesPage();
        QVERIFY(!page->isReading());
        QCOMPARE(f.backend->inputOpenCount(id), 0);

        f.form.setDrawerOpen(true);
        QVERIFY(page->isVisible());
        QVERIFY(page->isReading());
        QCOMPARE(f.backend->inputOpenCount(id), 1);
        QCOMPARE(page->nodes().size(), std::size_t{1});
        TRY_VERIFY(page->nodes()[0]->axisValue(0) == 0x20);
        QVERIFY(page->statusText().isEmpty());

        const QList<LiveAxisBar *> bars = page->findChildren<LiveAxisBar *>();
        QCOMPARE(bars.size(), 3);
        QAccessibleInterface *x = QAccessible::queryAccessibleInterface(bars[0]);
        QVERIFY(x && x->valueInterface());
        QCOMPARE(x->text(QAccessible::Name), QStringLiteral("X"));
        QCOMPARE(x->role(), QAccessible::ProgressBar);
        QCOMPARE(x->valueInterface()->currentValue().toLongLong(), 0x20);
        QCOMPARE(x->valueInterface()->minimumValue().toLongLong(), 0);
        QCOMPARE(x->valueInterface()->maximumValue().toLongLong(), 255);
        QCOMPARE(x->text(QAccessible::Value), QStringLiteral("32"));
        QVERIFY(page->findChild<QLabel *>() != nullptr);

        f.form.setDrawerOpen(false);
        QVERIFY(!page->isReading());
    }

    // The stick leaving greys the page out and says so, keeping its last
    // values; coming back, it is read again.
    void greysOutWhenTheStickGoesAndResumes()
    {
        FormFixture f;
        MemoryHidBackend::DeviceTraits traits;
        traits.inputDescriptor = bytes(kStickDescriptor);
        traits.inputReports = {{0, 0x33, 0, 0x08, 0, 0}};
        traits.vanishAfterInput = true;
        const int id = f.connectJoystick(traits);
        f.form.show();
        f.form.setDrawerOpen(true);
        LiveAxesPage *page = f.form.liveAxesPage();
        TRY_VERIFY(!page->isReading());
        QCOMPARE(*page->nodes()[0]->axisValue(0), 0x33);
        QVERIFY(page->statusText().contains(QStringLiteral("gone")));
        QVERIFY(!page->findChildren<LiveAxisBar *>().constFirst()->isEnabled());

        // The window learns of the unplug, then of a stick plugged in again.
        f.backend->unplug(id);
        f.settle();
        QVERIFY(page->statusText().contains(QStringLiteral("gone")));
        traits.vanishAfterInput = false;
        traits.inputReports = {{0, 0x44, 0, 0x08, 0, 0}};
        f.connectJoystick(traits);
        QVERIFY(page->isReading());
        TRY_VERIFY(page->nodes()[0]->axisValue(0) == 0x44);
        QVERIFY(page->statusText().isEmpty());
        QVERIFY(page->findChildren<LiveAxisBar *>().constFirst()->isEnabled());
    }

    // A stick's interfaces reach the system one by one: a node that comes
    // after the stick connected is read as soon as the window learns of it.
    void takesInANodeThatComesLater()
    {
        FormFixture f;
        MemoryHidBackend::DeviceTraits traits;
        traits.serialNumber = "QS-1";
        traits.inputDescriptor = bytes(kStickDescriptor);
        f.connectJoystick(traits);
        f.form.show();
        f.form.setDrawerOpen(true);
        LiveAxesPage *page = f.form.liveAxesPage();
        QCOMPARE(page->nodes().size(), std::size_t{1});
        MemoryHidBackend::DeviceTraits other = traits;
        other.featureReportIds = std::set<std::uint8_t>{}; // a joystick-only interface
        f.backend->plug(other);
        f.settle();
        QCOMPARE(page->nodes().size(), std::size_t{2});
        QVERIFY(page->isReading());
    }

    void saysWhenNoJoystickIsConnected()
    {
        FormFixture f;
        f.form.show();
        f.form.setDrawerOpen(true);
        QCOMPARE(f.form.liveAxesPage()->statusText(), QStringLiteral("Joystick not connected"));
        QVERIFY(!f.form.liveAxesPage()->isReading());
        QCOMPARE(f.find<QTabWidget>("drawerPages")->currentWidget(), f.form.liveAxesPage());
    }
};

QTEST_MAIN(TestLiveAxes)
#include "tst_liveaxes.moc"
