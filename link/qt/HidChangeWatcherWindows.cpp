/*
 * Relays each activation of a Windows event handle as signalled, which HidDeviceController answers
 * by processing the backend's changes.
 */
#include "HidChangeWatcher.h"

#include <QWinEventNotifier>

HidChangeWatcher::HidChangeWatcher(HidChangeHandle handle, QObject *parent)
    : QObject(parent)
{
    if (handle == kNoChangeHandle)
        return;
    // The watcher as parent deletes the notifier, so the destructor needs no code.
    auto *notifier = new QWinEventNotifier(handle, this);
    connect(notifier, &QWinEventNotifier::activated, this, &HidChangeWatcher::signalled);
    m_notifier = notifier;
}

HidChangeWatcher::~HidChangeWatcher() = default;

bool HidChangeWatcher::isWatching() const
{
    return m_notifier != nullptr;
}
