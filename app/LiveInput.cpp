#include "LiveInput.h"

#include <QSocketNotifier>
#include <QThread>

#include <chrono>

namespace {
// At most this many reports are taken at one wake-up, so that a node that
// reports faster than we read cannot hold up the event loop; the rest wait
// for the next turn of the loop. hidraw queues 64 a reader.
constexpr int kReportsPerWakeUp = 128;
// How long a waiting thread's read lasts before it looks whether to stop:
// the longest that hiding the page may take.
constexpr std::chrono::milliseconds kStopCheck{50};
} // namespace

LiveInput::LiveInput(std::vector<std::unique_ptr<HidInputReader>> readers, QObject *parent)
    : QObject(parent)
{
    m_nodes.resize(readers.size());
    for (std::size_t node = 0; node < readers.size(); ++node) {
        Node &entry = m_nodes[node];
        entry.reader = std::move(readers[node]);
        if (const int descriptor = entry.reader->readyDescriptor(); descriptor >= 0) {
            entry.notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
            connect(entry.notifier, &QSocketNotifier::activated, this, [this, node] { readWaiting(node); });
        } else {
            entry.waiter = QThread::create([this, node] { waitForReports(node); });
            entry.waiter->start();
        }
    }
}

LiveInput::~LiveInput()
{
    m_stopping = true;
    for (Node &node : m_nodes) {
        if (node.waiter) {
            node.waiter->wait();
            delete node.waiter;
        }
    }
}

void LiveInput::holdBack()
{
    m_held = true;
    for (Node &entry : m_nodes) {
        if (entry.notifier)
            entry.notifier->setEnabled(false);
    }
}

void LiveInput::resume()
{
    if (!m_held)
        return;
    m_held = false;
    for (std::size_t node = 0; node < m_nodes.size(); ++node) {
        Node &entry = m_nodes[node];
        if (!entry.notifier)
            continue;
        // A handler may end the reading (the stick gone) and this object.
        if (!readWaiting(node))
            return;
        entry.notifier->setEnabled(!m_held);
    }
}

bool LiveInput::readWaiting(std::size_t node)
{
    Node &entry = m_nodes[node];
    InputReading reading;
    for (int taken = 0; taken < kReportsPerWakeUp; ++taken) {
        const HidResult read = entry.reader->read(&reading, std::chrono::milliseconds(0));
        if (!read) {
            // A node that has gone stays readable: stop watching it.
            entry.notifier->setEnabled(false);
            emit readFailed(node, read);
            return false;
        }
        if (read.transferred == 0)
            return true;
        emit reportRead(node, reading);
    }
    return true;
}

void LiveInput::waitForReports(std::size_t node)
{
    HidInputReader &reader = *m_nodes[node].reader;
    InputReading reading;
    while (!m_stopping) {
        const HidResult read = reader.read(&reading, kStopCheck);
        if (!read) {
            const auto failed = [this, node, read] { emit readFailed(node, read); };
            QMetaObject::invokeMethod(this, failed, Qt::QueuedConnection);
            return;
        }
        if (read.transferred != 0) {
            QMetaObject::invokeMethod(
                this, [this, node, reading] { emit reportRead(node, reading); }, Qt::QueuedConnection);
        }
    }
}
