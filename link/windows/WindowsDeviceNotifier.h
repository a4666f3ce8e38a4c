#pragma once

// Tells the backend that HID interfaces arrived or went: an event that is
// set on every change, and the paths of the interfaces that went. See
// WindowsHidBackend.h for the two ways the system delivers the news and
// what each asks of the thread that made the notifier.

#include "HidBackend.h"
#include "WindowsHidApi.h"

#include "WindowsCfgmgr32.h"

#include <memory>
#include <set>
#include <string>

namespace winhid {

// What the notifications named since the last look, paths folded to lower
// case. A notification may name no interface, or name one that is not
// ready to be listed or opened yet.
struct InterfaceChanges {
    std::set<std::string> arrived;
    std::set<std::string> removed;
};

class ServiceStartWait;

class DeviceNotifier {
public:
    // Sets up the event and one way of being told; `warn` hears why one
    // failed. Neither: isWatching() is false. Where the Plug and Play
    // service is not running yet (Wine, just started), the way of being
    // told is set up by the first takeChanges() after it runs, which sets
    // the event (WindowsServiceWait.h says why).
    explicit DeviceNotifier(const HidWarningSink &warn);
    ~DeviceNotifier();
    DeviceNotifier(const DeviceNotifier &) = delete;
    DeviceNotifier &operator=(const DeviceNotifier &) = delete;

    bool isWatching() const { return m_changed != nullptr; }
    // The manual-reset event; null when not watching.
    HANDLE event() const { return m_changed; }
    // "CM_Register_Notification", "RegisterDeviceNotification", "none", or
    // "none yet (waiting for the PlugPlay service)".
    const char *source() const;

    // Registers if that waited for the service, delivers the notification
    // window's messages, resets the event and hands out the interfaces
    // reported since the last call.
    InterfaceChanges takeChanges();

    // Called by the notification callbacks, possibly on another thread: a
    // HID interface arrived or went; `path` names it, or is empty.
    enum class Change { Arrival, Removal };
    void noteChange(Change change, const std::wstring &path);

    // Sets the event again after `milliseconds`, on a thread of the
    // system's, for a look at interfaces that were announced before they
    // could be identified. A later call replaces an earlier one.
    void lookAgainAfter(unsigned milliseconds);

private:
    bool startNotification();
    bool startCmNotification();
    bool startWindowNotification();
    void stop();

    HidWarningSink m_warn;
    HANDLE m_changed = nullptr;
    // Until the Plug and Play service runs.
    std::unique_ptr<ServiceStartWait> m_plugAndPlay;
    // CM_Register_Notification
    HMODULE m_cfgmgr = nullptr;
    CmNotification m_cmHandle = nullptr;
    CmUnregisterNotification m_cmUnregister = nullptr;
    // RegisterDeviceNotification
    HWND m_window = nullptr;
    HDEVNOTIFY m_windowRegistration = nullptr;

    // lookAgainAfter()'s timer, in the process's default timer queue.
    HANDLE m_lookAgain = nullptr;

    // Interfaces reported since the last takeChanges(). One reported gone
    // that comes back under the same path before the next scan must still
    // get a new instance key. Written by the callbacks, maybe on another
    // thread.
    SRWLOCK m_lock = SRWLOCK_INIT;
    InterfaceChanges m_changes;
};

} // namespace winhid
