#pragma once

#include "HidBackend.h"
#include "HidResult.h"
#include "InputReports.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class QSocketNotifier;
class QThread;

// Reads the input reports of a stick's nodes and hands each over on the
// thread that made it, as it comes. It sends nothing and takes no lock.
// Where the system hands out a descriptor that becomes readable (hidraw),
// the event loop watches it and no thread runs; elsewhere (hid.dll) a
// thread per node waits in an overlapped read and passes each report over
// by a queued call. Reading stops when the object goes.
class LiveInput : public QObject {
    Q_OBJECT
public:
    explicit LiveInput(std::vector<std::unique_ptr<HidInputReader>> readers, QObject *parent = nullptr);
    ~LiveInput() override;

    // Where the event loop watches the nodes: stops watching until
    // resume(), so that the reports of a burst wait in the system's queue
    // (64 a node on Linux) instead of waking the loop one by one.
    void holdBack();
    // Takes every report that waits now, then watches again.
    void resume();

signals:
    void reportRead(std::size_t node, const InputReading &reading);
    // The node can no longer be read: the stick has gone, as a rule.
    void readFailed(std::size_t node, const HidResult &failure);

private:
    struct Node {
        std::unique_ptr<HidInputReader> reader;
        QSocketNotifier *notifier = nullptr;
        QThread *waiter = nullptr;
    };
    // False once reading the node failed.
    bool readWaiting(std::size_t node);
    void waitForReports(std::size_t node);

    std::vector<Node> m_nodes;
    std::atomic<bool> m_stopping{false};
    bool m_held = false;
};
