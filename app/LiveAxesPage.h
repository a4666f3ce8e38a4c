#pragma once

#include "HidBackend.h"
#include "HidDeviceInfo.h"
#include "LiveAxesModel.h"

#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class LiveInput;
class LiveAxisBar;
class QLabel;
class QTimer;
class QVBoxLayout;

// The drawer's Live page: every axis, hat and button of each input node of
// the connected stick, as its input reports give them, the names as
// qorvanectl watch gives them. It reads while it is shown and only then:
// hidden, it holds no node open and runs no thread. It sends nothing and
// takes no lock, so it keeps moving while the window or another program
// talks to the stick.
class LiveAxesPage : public QWidget {
    Q_OBJECT
public:
    explicit LiveAxesPage(HidBackend &backend, QWidget *parent = nullptr);
    ~LiveAxesPage() override;

    // The stick whose configuration node the window holds, or none once it
    // has gone. The page reads all of the stick's nodes.
    void setJoystick(const std::optional<HidDeviceInfo> &joystick);
    // The list of devices changed: a node of the stick may have come or gone
    // without the stick itself (its interfaces reach the system one by one).
    void devicesChanged();

    bool isReading() const { return m_input != nullptr; }
    // What the page shows, one node each, for tests and screen readers.
    const std::vector<std::unique_ptr<LiveNode>> &nodes() const { return m_nodes; }
    QString statusText() const;

    // Told at each paint of a node how old the newest report it shows is,
    // from its read to the paint; for the benchmark.
    using PaintObserver = std::function<void(std::chrono::steady_clock::duration age)>;
    void setPaintObserver(PaintObserver observer) { m_paintObserver = std::move(observer); }

    // The name the page gives an axis: watch's name, its word translated
    // ("Throttle"), its letters kept ("X", "Rz#2").
    static QString axisTitle(const std::string &name);
    static QString hatDirectionText(HatDirection direction);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class NodeView;
    std::vector<HidDeviceInfo> nodesOfJoystick() const;
    void startReading();
    void stopReading();
    void clearNodes();
    void showStatus(const QString &text);
    void showGone(const QString &text);
    void reportRead(std::size_t node, const InputReading &reading);
    void readFailed(std::size_t node, const HidResult &failure);
    void announceChanges();
    // Repaints the nodes that changed since the last frame.
    void paintFrame();
    int frameIntervalMs() const;
    void nodePainted(std::size_t node);

    HidBackend &m_backend;
    std::optional<HidDeviceInfo> m_joystick;
    LiveInput *m_input = nullptr;
    std::vector<std::unique_ptr<LiveNode>> m_nodes;
    std::vector<NodeView *> m_views;
    // The stick's nodes that are not read: they declare nothing, or would
    // not open.
    std::set<std::string> m_skipped;
    // When the newest report each node shows was read; unset once painted.
    std::vector<std::optional<std::chrono::steady_clock::time_point>> m_unpainted;
    QLabel *m_status = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QTimer *m_announcer = nullptr;
    // At most one paint a frame: the nodes a report changed since the last.
    QTimer *m_frame = nullptr;
    QElapsedTimer m_sinceFrame;
    std::vector<bool> m_changed;
    bool m_inFrame = false; // taking what waited before painting
    PaintObserver m_paintObserver;
};
