// The window in every language it speaks. Its layout has fixed pixel sizes,
// so each language's texts must fit the places the English ones have; and
// every text a user sees or hears must come from the catalogue, or a
// translation could not reach it.
#include "Drawer.h"
#include "FormFixture.h"
#include "HidDevice.h"
#include "HistoryModel.h"
#include "HistoryPage.h"
#include "InputLayoutText.h"
#include "LiveAxesPage.h"
#include "QorvaneApplication.h"
#include "StatusMessages.h"
#include "TryMacros.h"
#include "WindowLanguage.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint8_t kCalibrated = 0x01;
constexpr std::uint8_t kNotCalibrated = 0x00;

// A window whose history, where a state needs one, lives in a folder of the
// test's own.
struct LanguageFixture : FormFixture {
    QTemporaryDir stateHome;

    // XDG_STATE_HOME names `folder`; nothing else is set.
    void keepHistoryIn(std::optional<std::string> folder)
    {
        form.setHistoryEnvironment({[folder](const char *name) -> std::optional<std::string> {
                                        return std::string_view(name) == "XDG_STATE_HOME" ? folder : std::nullopt;
                                    },
                                    [] { return std::chrono::system_clock::time_point{}; }});
    }

    // A joystick that the window has not read.
    int unreadJoystick(HidStatus openStatus = HidStatus::Ok)
    {
        const int id = backend->plug({});
        backend->setOpenStatus(id, openStatus);
        settle();
        form.Timer3->stop();
        return id;
    }

    void click(const char *name) { button(name)->click(); }
};

HidResult failed(HidStatus status)
{
    return HidResult::failure(status, "test");
}

// The line says why no history was kept where the reason fits, and sends
// the user to the tooltip where it does not; the tooltip always has it.
void expectNoHistorySaid(const LanguageFixture &f)
{
    const QString reason = f.statusDetail();
    QVERIFY(!reason.isEmpty());
    const QStringList said{QCoreApplication::translate("Status", "No history was kept: %1").arg(reason),
                           QCoreApplication::translate("Status", "No history was kept (see why in the tooltip)")};
    QVERIFY2(said.contains(f.status()), qPrintable(f.status()));
}

// The states the window goes through, each from a fresh window. Each says
// what it must have reached, in whatever language is installed.
// Opens the drawer for this scene alone: the next window starts with it
// closed again.
void openDrawer(LanguageFixture &f)
{
    f.form.setDrawerOpen(true);
    QSettings(QCoreApplication::applicationName(), QCoreApplication::applicationName()).clear();
}

// A stick with every kind of field the Live page shows: two axes, a hat,
// a throttle, eight buttons, its reports moved off centre. `vanishing`:
// it leaves after them.
MemoryHidBackend::DeviceTraits stickWithAxes(bool vanishing)
{
    MemoryHidBackend::DeviceTraits traits;
    traits.inputDescriptor = bytes("05010904a101"
                                   "09300931150026ff00750895028102"
                                   "093915002507750495018142750495018103"
                                   "050209bb150026ff00750895018102"
                                   "05091901290815002501750195088102"
                                   "c0");
    traits.inputReports = {{0, 0x20, 0xE0, 0x03, 0xC0, 0x81}};
    traits.vanishAfterInput = vanishing;
    return traits;
}

struct Scene {
    const char *name;
    std::function<void(LanguageFixture &)> enter;
};

const std::vector<Scene> &scenes()
{
    static const std::vector<Scene> all{
        {"no joystick",
         [](LanguageFixture &f) {
             f.tick();
             QCOMPARE(f.status(), QCoreApplication::translate("TMainForm", "Joystick not connected"));
         }},
        {"connected",
         [](LanguageFixture &f) {
             f.connectJoystick();
             f.tick();
             QCOMPARE(f.status(), QStringLiteral("Test Joystick"));
         }},
        {"read, calibrated",
         [](LanguageFixture &f) {
             f.reply = FormFixture::sampleReply(kCalibrated);
             f.readJoystick();
             f.tick();
             QCOMPARE(f.calibrationLight(), FormFixture::kLightGreen);
         }},
        {"read, not calibrated",
         [](LanguageFixture &f) {
             f.reply = FormFixture::sampleReply(kNotCalibrated);
             f.readJoystick();
             f.tick();
             QCOMPARE(f.calibrationLight(), FormFixture::kLightRed);
             QVERIFY(f.form.gridHoldsJoystickValues());
         }},
        {"no access",
         [](LanguageFixture &f) {
             f.unreadJoystick(HidStatus::PermissionDenied);
             QCOMPARE(f.status(), noAccessText());
         }},
        {"read failed",
         [](LanguageFixture &f) {
             const int id = f.connectJoystick();
             f.backend->failNextGet(id, HidStatus::TransferFailed);
             f.form.Read_Param_DZ();
             QCOMPARE(f.status(), failureText(TransferKind::Read, failed(HidStatus::TransferFailed)));
         }},
        {"gone during a transfer",
         [](LanguageFixture &f) {
             const int id = f.connectJoystick();
             f.backend->failNextGet(id, HidStatus::DeviceGone);
             f.form.Read_Param_DZ();
             QCOMPARE(f.status(), failureText(TransferKind::Read, failed(HidStatus::DeviceGone)));
         }},
        {"write failed",
         [](LanguageFixture &f) {
             const int id = f.readJoystick();
             f.backend->failNextTransfers(id, HidStatus::TransferFailed);
             f.click("sButton1");
             QCOMPARE(f.status(), failureText(TransferKind::Write, failed(HidStatus::TransferFailed)));
         }},
        {"command not taken",
         [](LanguageFixture &f) {
             const int id = f.readJoystick();
             f.backend->failNextTransfers(id, HidStatus::TransferFailed);
             f.click("sButton2");
             QCOMPARE(f.status(), failureText(TransferKind::Command, failed(HidStatus::TransferFailed)));
         }},
        {"reports too short",
         [](LanguageFixture &f) {
             MemoryHidBackend::DeviceTraits traits;
             traits.featureReportByteLength = 29; // the longest that cannot carry the block
             f.connectJoystick(traits);
             f.form.Read_Param_DZ();
             QCOMPARE(f.status(), reportTooShortText(29));
         }},
        {"waiting for another program",
         [](LanguageFixture &f) {
             const int id = f.readJoystick();
             f.backend->setLockedElsewhere(id, true);
             f.click("sButton1");
             QCOMPARE(f.status(), waitingForJoystickText());
         }},
        {"busy with another program",
         [](LanguageFixture &f) {
             const int id = f.readJoystick();
             f.backend->setLockedElsewhere(id, true);
             f.click("sButton2");
             f.nowMs += kStickTurnWaitMs;
             TRY_VERIFY(!f.form.isWaitingForJoystick());
             QCOMPARE(f.status(), failureText(TransferKind::Command, failed(HidStatus::Busy)));
             // The turn's own sentence, as qorvanectl says it, and what the
             // window did not send.
             const std::string stayedLocked = StickTurn::stayedLocked(f.form.Joystick.Device->info().path).detail;
             const QString busy = QCoreApplication::translate("TMainForm", "%1; nothing was sent");
             QCOMPARE(f.statusDetail(), busy.arg(QString::fromStdString(stayedLocked)));
         }},
        {"nothing written before the read",
         [](LanguageFixture &f) {
             f.unreadJoystick();
             f.click("sButton1");
             QCOMPARE(f.status(), notReadYetText());
         }},
        // A short reason, and one too long for the line in English.
        {"no history, joystick not read",
         [](LanguageFixture &f) {
             f.keepHistoryIn(f.stateHome.path().toStdString());
             f.unreadJoystick();
             f.click("sButton2");
             expectNoHistorySaid(f);
         }},
        {"no history, nowhere to keep it",
         [](LanguageFixture &f) {
             f.keepHistoryIn(std::nullopt);
             f.readJoystick();
             f.click("sButton1");
             expectNoHistorySaid(f);
         }},
        {"drawer open, no joystick",
         [](LanguageFixture &f) {
             openDrawer(f);
             QVERIFY(!f.form.liveAxesPage()->statusText().isEmpty());
         }},
        {"Live page reading",
         [](LanguageFixture &f) {
             f.connectJoystick(stickWithAxes(false));
             openDrawer(f);
             TRY_VERIFY(!f.form.liveAxesPage()->nodes().empty()
                        && f.form.liveAxesPage()->nodes()[0]->axisValue(0).has_value());
         }},
        {"Live page, the stick gone",
         [](LanguageFixture &f) {
             f.connectJoystick(stickWithAxes(true));
             openDrawer(f);
             TRY_VERIFY(!f.form.liveAxesPage()->isReading());
             QVERIFY(!f.form.liveAxesPage()->statusText().isEmpty());
         }},
        {"nothing to undo",
         [](LanguageFixture &f) {
             f.keepHistoryIn(f.stateHome.path().toStdString());
             f.readJoystick();
             f.form.undoClick();
             QCOMPARE(f.status(), QCoreApplication::translate("TMainForm", "Nothing was undone"));
         }},
        {"profile not loaded",
         [](LanguageFixture &f) {
             f.readJoystick();
             QVERIFY(!f.form.loadProfile(f.stateHome.filePath(QStringLiteral("missing.json"))));
             QCOMPARE(f.status(), QCoreApplication::translate("TMainForm", "The profile was not loaded"));
         }},
        {"History page with an entry",
         [](LanguageFixture &f) {
             f.keepHistoryIn(f.stateHome.path().toStdString());
             f.readJoystick();
             f.click("sButton1");
             openDrawer(f);
             f.form.drawer()->pages()->setCurrentWidget(f.form.historyPage());
             TRY_COMPARE(f.form.historyPage()->model()->rowCount(), 1);
         }},
    };
    return all;
}

// The widgets the layout places: those of the client area and of its frame.
QList<QWidget *> placedWidgets(const TMainForm &window)
{
    QList<QWidget *> placed;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        const QWidget *parent = widget->parentWidget();
        if (parent && (parent->objectName() == u"clientArea" || qobject_cast<const QGroupBox *>(parent)))
            placed << widget;
    }
    return placed;
}

// Where a user sees `widget`, in its parent's coordinates: nothing of a
// hidden one, of one below the window's edge with the log, or of one that
// the widgets stacked above it, or above one of its parents, cover: each
// editor has a caption, and those of the lower rows lie beneath the editors
// above them; the open drawer lies over the log area.
QRegion seenRegion(const QWidget *widget, const QWidget *window)
{
    if (!widget->isVisibleTo(window))
        return {};
    const QWidget *parent = widget->parentWidget();
    const QRect windowInParent(parent->mapFrom(window, QPoint()), window->size());
    QRegion seen = QRegion(widget->geometry()) & windowInParent;
    for (const QWidget *level = widget; level != window && level->parentWidget(); level = level->parentWidget()) {
        const QWidget *levelParent = level->parentWidget();
        const QObjectList &stack = levelParent->children(); // bottom to top
        for (qsizetype above = stack.indexOf(level) + 1; above < stack.size(); ++above) {
            const auto *sibling = qobject_cast<const QWidget *>(stack[above]);
            if (sibling && sibling->isVisibleTo(window))
                seen -= QRect(parent->mapFrom(levelParent, sibling->pos()), sibling->size());
        }
    }
    return seen;
}

QString describe(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else
        text = widget->accessibleName(); // an editor's column and row
    const QString name =
        widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    return text.trimmed().isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The room `widget` lacks for its text: a label's text in its font against
// its contents; a button's size hint (the text with the style's margins)
// against its width, and the text against the height inside its frame. A
// Chinese or Japanese font's line is taller than the style's margins leave
// in the layout's lowest button, and shows whole all the same.
std::optional<QString> missingRoom(const QWidget *widget)
{
    QSize needed;
    QSize room;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().trimmed().isEmpty())
            return std::nullopt;
        const int margin = label->margin();
        needed = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
        room = label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
    } else if (const auto *push = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        const QRect inside = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        needed = {push->sizeHint().width(), push->fontMetrics().size(Qt::TextShowMnemonic, option.text).height()};
        room = {push->width(), inside.height()};
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        needed = button->sizeHint();
        room = button->size();
    } else {
        return std::nullopt;
    }
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return std::nullopt;
    return QStringLiteral("%1 needs %2, has %3").arg(describe(widget), sizeText(needed), sizeText(room));
}

// What is wrong with the window's layout as it stands: texts that do not
// fit, widgets that overlap or stand out of their frame or the window.
QStringList layoutProblems(const TMainForm &window)
{
    QStringList problems;
    const QList<QWidget *> placed = placedWidgets(window);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const QWidget *widget = placed[i];
        if (seenRegion(widget, &window).isEmpty())
            continue;
        if (const std::optional<QString> missing = missingRoom(widget))
            problems << *missing;
        const QRect whole(widget->mapTo(&window, QPoint()), widget->size());
        if (!widget->parentWidget()->rect().contains(widget->geometry()) || !window.rect().contains(whole))
            problems << QStringLiteral("%1 runs out of its place").arg(describe(widget));
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            const QWidget *other = placed[j];
            if (other->parentWidget() == widget->parentWidget() && !seenRegion(other, &window).isEmpty()
                && other->geometry().intersects(widget->geometry()))
                problems << QStringLiteral("%1 overlaps %2").arg(describe(widget), describe(other));
        }
    }
    return problems;
}

// The window's catalogue of a language, installed while this lives.
// English has none, and Qt takes none that holds no translation yet: the
// window is English then, as it is for a user of that language.
class InstalledLanguage {
public:
    explicit InstalledLanguage(const QString &language)
    {
        if (language != u"en")
            m_catalogue = installWindowLanguage(*QCoreApplication::instance(), language, folder());
    }
    ~InstalledLanguage()
    {
        if (m_catalogue) {
            QCoreApplication::removeTranslator(m_catalogue);
            delete m_catalogue;
        }
    }
    InstalledLanguage(const InstalledLanguage &) = delete;
    InstalledLanguage &operator=(const InstalledLanguage &) = delete;

    static QString folder() { return QStringLiteral(QORVANE_BUILT_CATALOGUES); }

private:
    QTranslator *m_catalogue = nullptr;
};

// Answers every lookup with the English between marks, so that a text shown
// without the marks did not come from the catalogue.
class MarkingCatalogue : public QTranslator {
public:
    static constexpr char16_t kOpen = u'⟦';
    static constexpr char16_t kClose = u'⟧';

    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return kOpen + QString::fromUtf8(sourceText) + kClose;
    }
    bool isEmpty() const override { return false; }

    static bool marked(const QString &text)
    {
        const QString trimmed = text.trimmed();
        return trimmed.startsWith(kOpen) && trimmed.endsWith(kClose);
    }
};

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    // English and every language of po/LINGUAS, through every state: each
    // text fits its widget, and the widgets keep clear of each other.
    void everyTextFitsItsPlace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        const QString languages = QStringLiteral(QORVANE_LANGUAGES);
        for (const QString &language : languages.split(u' ', Qt::SkipEmptyParts))
            QTest::newRow(qPrintable(language)) << language;
    }

    void everyTextFitsItsPlace()
    {
        QFETCH(QString, language);
        if (language != u"en") {
            QTranslator catalogue;
            QVERIFY2(
                catalogue.load(QStringLiteral("qorvane_") + language, InstalledLanguage::folder()),
                qPrintable(QStringLiteral("no catalogue for %1 in %2").arg(language, InstalledLanguage::folder())));
        }
        const InstalledLanguage installed(language);

        // Each problem once, with the states it shows in.
        QMap<QString, QStringList> problems;
        for (const Scene &scene : scenes()) {
            LanguageFixture f;
            f.form.show();
            scene.enter(f);
            if (QTest::currentTestFailed()) {
                qWarning("%s: the window did not reach this state", scene.name);
                return;
            }
            for (const QString &problem : layoutProblems(f.form))
                problems[problem] << QString::fromLatin1(scene.name);
        }
        for (auto problem = problems.cbegin(); problem != problems.cend(); ++problem)
            qWarning("%s (%s)", qPrintable(problem.key()), qPrintable(problem.value().join(QStringLiteral("; "))));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("%1 texts or widgets out of place").arg(problems.size())));
    }

    // What the window says, shows and tells a screen reader, in every state,
    // and the title of its error box: all from the catalogue but the
    // joystick's own name.
    void everyTextComesFromTheCatalogue()
    {
        MarkingCatalogue catalogue;
        QCoreApplication::installTranslator(&catalogue);
        lookUpCoreSentencesInWindowCatalogue();
        QStringList unmarked;
        // The Live page names an axis as the stick's descriptor does: its
        // letters (X, Rz) are the same in every language.
        const QRegularExpression axisLetters(QStringLiteral("^(R?[XYZ]|V[xyz]|Vbr[xyz]|Vno)(#[0-9]+)?$"));
        const auto check = [&](const char *scene, const QString &what, const QString &text) {
            if (!text.trimmed().isEmpty() && !MarkingCatalogue::marked(text) && !axisLetters.match(text).hasMatch())
                unmarked << QStringLiteral("%1: %2 \"%3\"").arg(QString::fromLatin1(scene), what, text);
        };
        for (const Scene &scene : scenes()) {
            LanguageFixture f;
            f.form.show();
            scene.enter(f);
            if (QTest::currentTestFailed())
                return;
            check(scene.name, QStringLiteral("title"), f.form.windowTitle());
            for (const QWidget *widget : placedWidgets(f.form)) {
                if (!widget->isVisibleTo(&f.form))
                    continue;
                const QString name = widget->objectName();
                if (const auto *label = qobject_cast<const QLabel *>(widget);
                    label && label->text() != QString::fromStdString(f.form.Joystick.ProductName))
                    check(scene.name, name, label->text());
                if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                    check(scene.name, name, button->text());
                check(scene.name, name + QStringLiteral(" to a screen reader"), widget->accessibleName());
                check(scene.name, name + QStringLiteral(" described"), widget->accessibleDescription());
            }
        }

        QString errorTitle;
        QTimer boxWatcher;
        connect(&boxWatcher, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                errorTitle = box->windowTitle();
                box->accept();
            }
        });
        boxWatcher.start(10);
        QorvaneApplication::showException(QStringLiteral("something broke"));
        check("error box", QStringLiteral("title"), errorTitle);

        QCoreApplication::removeTranslator(&catalogue);
        unmarked.removeDuplicates();
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(u'\n')));
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
