#pragma once

#include "HidBackend.h"

#include <QObject>

// Lets the event loop tell when a backend's change handle is signalled, so
// that plug events are handled between other events and never need a thread.
// One implementation per system: a QSocketNotifier on the descriptor, or a
// QWinEventNotifier on the event handle.
class HidChangeWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `handle`; does nothing for kNoChangeHandle.
    HidChangeWatcher(HidChangeHandle handle, QObject *parent = nullptr);
    ~HidChangeWatcher() override;

    bool isWatching() const;

signals:
    void signalled();

private:
    QObject *m_notifier = nullptr;
};
