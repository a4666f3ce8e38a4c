#include "LiveAxesPage.h"

#include "DeviceFilter.h"
#include "LiveAxisBar.h"
#include "LiveInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using Clock = std::chrono::steady_clock;

// A screen reader hears the axes change at most this often; the bars
// themselves move with every frame.
constexpr int kAnnounceIntervalMs = 750;
// How often the page paints where the screen does not tell its rate.
constexpr int kFallbackFrameMs = 16;
// Bars per line of a node's grid.
constexpr int kBarColumns = 2;

// The words among watch's axis names; the letters (X, Rz, Vbrx) stay as
// they are in every language.
constexpr std::array kAxisWords{
    QT_TRANSLATE_NOOP("LiveAxesPage", "Slider"),        QT_TRANSLATE_NOOP("LiveAxesPage", "Dial"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Wheel"),         QT_TRANSLATE_NOOP("LiveAxesPage", "Hat"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Aileron"),       QT_TRANSLATE_NOOP("LiveAxesPage", "Aileron Trim"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Anti-Torque"),   QT_TRANSLATE_NOOP("LiveAxesPage", "Collective"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Dive Brake"),    QT_TRANSLATE_NOOP("LiveAxesPage", "Elevator"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Elevator Trim"), QT_TRANSLATE_NOOP("LiveAxesPage", "Rudder"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Throttle"),      QT_TRANSLATE_NOOP("LiveAxesPage", "Toe Brake"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Wing Flaps"),    QT_TRANSLATE_NOOP("LiveAxesPage", "Accelerator"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Brake"),         QT_TRANSLATE_NOOP("LiveAxesPage", "Clutch"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Shifter"),       QT_TRANSLATE_NOOP("LiveAxesPage", "Steering"),
    QT_TRANSLATE_NOOP("LiveAxesPage", "Front Brake"),   QT_TRANSLATE_NOOP("LiveAxesPage", "Rear Brake"),
};

// A hat as a small dial with a mark where it points, and the direction in
// words beside it.
class HatView : public QWidget {
public:
    HatView(const LiveNode &node, std::size_t axis, QWidget *parent)
        : QWidget(parent)
        , m_node(node)
        , m_axis(axis)
    {
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(LiveAxesPage::axisTitle(node.layout().axes[axis].name));
        describe();
    }

    HatDirection direction() const
    {
        const std::optional<std::int64_t> value = m_node.axisValue(m_axis);
        return value ? hatDirection(m_node.layout().axes[m_axis], *value) : HatDirection::Centred;
    }

    // A direction changes seldom; a screen reader hears it at the page's
    // announcements.
    void describe()
    {
        const QString text = LiveAxesPage::hatDirectionText(direction());
        if (accessibleDescription() != text)
            setAccessibleDescription(text);
    }

    void refresh()
    {
        if (direction() != m_shown)
            update();
    }

    QSize sizeHint() const override
    {
        const int height = fontMetrics().height() + 6;
        int widest = 0;
        for (int d = 0; d <= static_cast<int>(HatDirection::UpLeft); ++d)
            widest = std::max(
                widest, fontMetrics().horizontalAdvance(LiveAxesPage::hatDirectionText(static_cast<HatDirection>(d))));
        return {height + 6 + widest, height};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        const int side = height() - 2;
        const QRectF dial(1, 1, side, side);
        const QColor frame = liveFrameColour(palette(), group);
        painter.setPen(QPen(frame, 1));
        painter.setBrush(palette().color(group, QPalette::Base));
        painter.drawEllipse(dial);
        const HatDirection pointing = direction();
        m_shown = pointing;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(group, QPalette::Highlight));
        QPointF mark = dial.center();
        if (pointing != HatDirection::Centred) {
            const double turn =
                (static_cast<int>(pointing) - static_cast<int>(HatDirection::Up)) * std::numbers::pi / 4;
            const double reach = side / 2.0 - side / 5.0;
            mark += QPointF(std::sin(turn) * reach, -std::cos(turn) * reach);
        }
        painter.drawEllipse(mark, side / 5.0, side / 5.0);
        painter.setPen(palette().color(group, QPalette::WindowText));
        painter.drawText(QRect(side + 6, 0, width() - side - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         LiveAxesPage::hatDirectionText(pointing));
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(group, QPalette::Highlight), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    const LiveNode &m_node;
    std::size_t m_axis;
    HatDirection m_shown = HatDirection::Centred;
};

// The buttons as numbered lights, lit while down, in lines as wide as the
// page.
class ButtonLights : public QWidget {
public:
    ButtonLights(const LiveNode &node, QWidget *parent)
        : QWidget(parent)
        , m_node(node)
    {
        setFocusPolicy(Qt::TabFocus);
        //: What a screen reader calls the lights of the stick's buttons.
        setAccessibleName(QCoreApplication::translate("LiveAxesPage", "Buttons"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        describe();
    }

    void describe()
    {
        QStringList down;
        for (std::size_t button = 0; button < m_node.layout().buttons.size(); ++button) {
            if (m_node.buttonDown(button))
                down << QString::number(m_node.layout().buttons[button].number);
        }
        const QString text =
            down.isEmpty()
                //: What a screen reader hears of the button lights when none is lit.
                ? QCoreApplication::translate("LiveAxesPage", "None down")
                //: What a screen reader hears of the button lights; %1 lists the numbers of those down.
                : QCoreApplication::translate("LiveAxesPage", "Down: %1").arg(down.join(QStringLiteral(", ")));
        if (accessibleDescription() != text)
            setAccessibleDescription(text);
    }

    void refresh()
    {
        if (down() != m_shown)
            update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int perLine = std::max(1, width / pitch());
        const int count = static_cast<int>(m_node.layout().buttons.size());
        return ((count + perLine - 1) / perLine) * pitch();
    }
    QSize sizeHint() const override
    {
        const int count = static_cast<int>(m_node.layout().buttons.size());
        const int perLine = std::min(count, 16);
        return {perLine * pitch(), heightForWidth(perLine * pitch())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        m_shown = down();
        const int perLine = std::max(1, width() / pitch());
        QFont small = font();
        small.setPixelSize(std::max(8, lightSize() * 9 / 16));
        painter.setFont(small);
        const QColor frame = liveFrameColour(palette(), group);
        for (std::size_t button = 0; button < m_node.layout().buttons.size(); ++button) {
            const int at = static_cast<int>(button);
            const QRectF light((at % perLine) * pitch() + 1, (at / perLine) * pitch() + 1, lightSize(), lightSize());
            const bool down = m_node.buttonDown(button);
            painter.setPen(QPen(frame, 1));
            painter.setBrush(palette().color(group, down ? QPalette::Highlight : QPalette::Base));
            painter.drawEllipse(light);
            painter.setPen(palette().color(group, down ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(light, Qt::AlignCenter, QString::number(m_node.layout().buttons[button].number));
        }
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(group, QPalette::Highlight), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    int lightSize() const { return fontMetrics().height() + 5; }
    int pitch() const { return lightSize() + 4; }
    std::vector<bool> down() const
    {
        std::vector<bool> states(m_node.layout().buttons.size());
        for (std::size_t button = 0; button < states.size(); ++button)
            states[button] = m_node.buttonDown(button);
        return states;
    }

    const LiveNode &m_node;
    std::vector<bool> m_shown;
};

} // namespace

// One node: its path, its bars two to a line, its hats and its buttons.
class LiveAxesPage::NodeView : public QGroupBox {
public:
    NodeView(LiveAxesPage *page, std::size_t index, const LiveNode &node)
        // A Windows path holds ampersands, which a title would take for
        // the mark of a shortcut key.
        : QGroupBox(QString::fromStdString(node.path()).replace(u'&', QStringLiteral("&&")))
        , m_page(page)
        , m_index(index)
    {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(6, 2, 6, 4);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(2);
        const auto named = [&](QWidget *shown, std::size_t axis, int line, int column) {
            auto *name = new QLabel(axisTitle(node.layout().axes[axis].name), this);
            name->setBuddy(shown);
            shown->setAccessibleName(name->text());
            grid->addWidget(name, line, column * 2);
            grid->addWidget(shown, line, column * 2 + 1);
        };
        int placed = 0;
        for (const std::size_t axis : node.bars()) {
            auto *bar = new LiveAxisBar(node, axis, this);
            bars.push_back(bar);
            named(bar, axis, placed / kBarColumns, placed % kBarColumns);
            ++placed;
        }
        for (const std::size_t axis : node.hats()) {
            auto *hat = new HatView(node, axis, this);
            hats.push_back(hat);
            named(hat, axis, placed / kBarColumns, placed % kBarColumns);
            ++placed;
        }
        const int lines = (placed + kBarColumns - 1) / kBarColumns;
        if (node.layout().axes.empty()) {
            //: On the Live page, in place of the bars of a node without any.
            grid->addWidget(new QLabel(tr("This node reports no axes."), this), lines, 0, 1, kBarColumns * 2);
        }
        if (!node.layout().buttons.empty()) {
            lights = new ButtonLights(node, this);
            grid->addWidget(lights, lines + 1, 0, 1, kBarColumns * 2);
        }
        for (int column = 0; column < kBarColumns; ++column)
            grid->setColumnStretch(column * 2 + 1, 1);
        for (QWidget *shown : findChildren<QWidget *>())
            shown->installEventFilter(this);
    }

    std::vector<LiveAxisBar *> bars;
    std::vector<HatView *> hats;
    ButtonLights *lights = nullptr;

    // Repaints what shows other values than its node holds now, and only
    // that: the names and the frame stay as they are.
    void refresh()
    {
        for (LiveAxisBar *bar : bars)
            bar->refresh();
        for (HatView *hat : hats)
            hat->refresh();
        if (lights)
            lights->refresh();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_page->nodePainted(m_index);
        return QGroupBox::eventFilter(watched, event);
    }

private:
    LiveAxesPage *m_page;
    std::size_t m_index;
};

LiveAxesPage::LiveAxesPage(HidBackend &backend, QWidget *parent)
    : QWidget(parent)
    , m_backend(backend)
{
    setObjectName(QStringLiteral("liveAxesPage"));
    //: What a screen reader calls the drawer's page of live axes.
    setAccessibleName(tr("Live axes"));
    LiveAxisBar::installAccessibility();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("liveStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(4);
    m_contentLayout->addStretch();
    scroll->setWidget(m_content);
    layout->addWidget(scroll, 1);

    m_frame = new QTimer(this);
    m_frame->setSingleShot(true);
    m_frame->setTimerType(Qt::PreciseTimer);
    connect(m_frame, &QTimer::timeout, this, &LiveAxesPage::paintFrame);

    m_announcer = new QTimer(this);
    m_announcer->setInterval(kAnnounceIntervalMs);
    connect(m_announcer, &QTimer::timeout, this, &LiveAxesPage::announceChanges);

    showStatus(tr("Joystick not connected"));
}

LiveAxesPage::~LiveAxesPage()
{
    stopReading();
}

QString LiveAxesPage::axisTitle(const std::string &name)
{
    const QString whole = QString::fromStdString(name);
    const qsizetype mark = whole.indexOf(u'#');
    const QString word = mark < 0 ? whole : whole.left(mark);
    for (const char *known : kAxisWords) {
        if (word == QLatin1String(known))
            return tr(known) + (mark < 0 ? QString() : whole.mid(mark));
    }
    return whole;
}

QString LiveAxesPage::hatDirectionText(HatDirection direction)
{
    switch (direction) {
    case HatDirection::Centred:
        //: A hat switch that is not pushed.
        return tr("Centred");
    case HatDirection::Up:
        return tr("Up");
    case HatDirection::UpRight:
        return tr("Up right");
    case HatDirection::Right:
        return tr("Right");
    case HatDirection::DownRight:
        return tr("Down right");
    case HatDirection::Down:
        return tr("Down");
    case HatDirection::DownLeft:
        return tr("Down left");
    case HatDirection::Left:
        return tr("Left");
    case HatDirection::UpLeft:
        return tr("Up left");
    }
    return {};
}

QString LiveAxesPage::statusText() const
{
    return m_status->isHidden() ? QString() : m_status->text();
}

void LiveAxesPage::setJoystick(const std::optional<HidDeviceInfo> &joystick)
{
    const bool wasReading = isReading();
    m_joystick = joystick;
    if (!joystick) {
        stopReading();
        if (!m_nodes.empty())
            //: On the Live page when the joystick is unplugged; it keeps its last values, greyed.
            showGone(tr("The joystick has gone. Its last values are shown until it comes back."));
        return;
    }
    if (wasReading)
        stopReading();
    if (isVisible())
        startReading();
}

std::vector<HidDeviceInfo> LiveAxesPage::nodesOfJoystick() const
{
    return nodesOfStick(m_backend.devices(), *m_joystick);
}

void LiveAxesPage::devicesChanged()
{
    if (!m_joystick || !isReading())
        return;
    std::vector<std::string> present;
    for (const HidDeviceInfo &node : nodesOfJoystick())
        present.push_back(node.path);
    std::vector<std::string> read;
    for (const std::unique_ptr<LiveNode> &node : m_nodes)
        read.push_back(node->path());
    // A node that declares nothing is never read; only a node not yet seen
    // calls for a new start.
    for (const std::string &path : present) {
        if (std::find(read.begin(), read.end(), path) == read.end() && !m_skipped.contains(path)) {
            stopReading();
            startReading();
            return;
        }
    }
}

void LiveAxesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_joystick && !isReading())
        startReading();
}

void LiveAxesPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimised or closed with the drawer, the page reads nothing.
    stopReading();
}

void LiveAxesPage::clearNodes()
{
    for (NodeView *view : m_views)
        delete view;
    m_views.clear();
    m_nodes.clear();
    m_unpainted.clear();
    m_changed.clear();
}

void LiveAxesPage::startReading()
{
    clearNodes();
    std::vector<std::unique_ptr<HidInputReader>> readers;
    QStringList unread;
    m_skipped.clear();
    for (const HidDeviceInfo &node : nodesOfJoystick()) {
        HidResult opened;
        std::unique_ptr<HidInputReader> reader = m_backend.openInput(node, &opened);
        if (!reader) {
            unread << QString::fromStdString(opened.detail);
            m_skipped.insert(node.path);
            continue;
        }
        const InputLayout &layout = reader->layout();
        if (layout.axes.empty() && layout.buttons.empty()) {
            m_skipped.insert(node.path);
            continue;
        }
        m_nodes.push_back(std::make_unique<LiveNode>(node.path, layout));
        readers.push_back(std::move(reader));
    }
    m_unpainted.assign(m_nodes.size(), std::nullopt);
    m_changed.assign(m_nodes.size(), false);
    for (std::size_t index = 0; index < m_nodes.size(); ++index) {
        auto *view = new NodeView(this, index, *m_nodes[index]);
        m_views.push_back(view);
        m_contentLayout->insertWidget(static_cast<int>(index), view);
    }
    m_content->setEnabled(true);

    if (m_nodes.empty()) {
        showStatus(unread.isEmpty()
                       //: On the Live page of a stick whose input reports carry no axis and no button.
                       ? tr("This joystick reports no axes and no buttons.")
                       //: On the Live page; %1 is the system's reason, such as "Permission denied".
                       : tr("Cannot read the joystick's axes: %1").arg(unread.join(QStringLiteral("; "))));
        return;
    }
    if (unread.isEmpty())
        showStatus(QString());
    else
        showStatus(tr("Cannot read the joystick's axes: %1").arg(unread.join(QStringLiteral("; "))));

    m_input = new LiveInput(std::move(readers), this);
    connect(m_input, &LiveInput::reportRead, this, &LiveAxesPage::reportRead);
    connect(m_input, &LiveInput::readFailed, this, &LiveAxesPage::readFailed);
    m_announcer->start();
}

void LiveAxesPage::stopReading()
{
    m_announcer->stop();
    m_frame->stop();
    paintFrame();   // what came before the stop is shown
    delete m_input; // closes the nodes, ends the threads
    m_input = nullptr;
}

void LiveAxesPage::showStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

void LiveAxesPage::showGone(const QString &text)
{
    m_content->setEnabled(false);
    showStatus(text);
}

void LiveAxesPage::reportRead(std::size_t node, const InputReading &reading)
{
    m_nodes[node]->apply(reading);
    m_unpainted[node] = Clock::now();
    m_changed[node] = true;
    // A report after a quiet while is painted at once; the rest of a burst
    // wait in the system's queue for the next frame, which takes them all
    // and paints the newest.
    if (!m_frame->isActive() && !m_inFrame) {
        const qint64 sinceFrame = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : frameIntervalMs();
        m_frame->start(static_cast<int>(std::max<qint64>(0, frameIntervalMs() - sinceFrame)));
        m_input->holdBack();
    }
}

int LiveAxesPage::frameIntervalMs() const
{
    const qreal rate = screen() ? screen()->refreshRate() : 0;
    return rate >= 1 ? std::max(1, static_cast<int>(1000 / rate)) : kFallbackFrameMs;
}

void LiveAxesPage::paintFrame()
{
    if (m_input) {
        m_inFrame = true;
        QPointer<LiveInput> input(m_input);
        input->resume();
        m_inFrame = false;
        if (!input)
            return;
    }
    m_sinceFrame.start();
    for (std::size_t node = 0; node < m_views.size(); ++node) {
        if (m_changed[node])
            m_views[node]->refresh();
        m_changed[node] = false;
    }
}

void LiveAxesPage::readFailed(std::size_t, const HidResult &failure)
{
    // Stopped from within one of the reader's own signals: it goes once the
    // signal has returned. Another node may fail in the same turn.
    if (!m_input)
        return;
    m_input->deleteLater();
    m_input = nullptr;
    m_announcer->stop();
    m_frame->stop();
    paintFrame();
    if (failure.status == HidStatus::DeviceGone)
        showGone(tr("The joystick has gone. Its last values are shown until it comes back."));
    else
        //: On the Live page; %1 is the system's reason.
        showGone(tr("Reading the joystick's axes stopped: %1").arg(QString::fromStdString(failure.detail)));
}

void LiveAxesPage::announceChanges()
{
    for (NodeView *view : m_views) {
        for (LiveAxisBar *bar : view->bars)
            bar->announceChange();
        for (HatView *hat : view->hats)
            hat->describe();
        if (view->lights)
            view->lights->describe();
    }
}

void LiveAxesPage::nodePainted(std::size_t node)
{
    if (node >= m_unpainted.size() || !m_unpainted[node])
        return;
    const Clock::duration age = Clock::now() - *m_unpainted[node];
    m_unpainted[node].reset();
    if (m_paintObserver)
        m_paintObserver(age);
}
