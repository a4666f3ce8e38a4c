#include "HidChangeWatcher.h"

#include <QSocketNotifier>

HidChangeWatcher::HidChangeWatcher(HidChangeHandle handle, QObject *parent)
    : QObject(parent)
{
    if (handle == kNoChangeHandle)
        return;
    auto *notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &HidChangeWatcher::signalled);
    m_notifier = notifier;
}

HidChangeWatcher::~HidChangeWatcher() = default;

bool HidChangeWatcher::isWatching() const
{
    return m_notifier != nullptr;
}
