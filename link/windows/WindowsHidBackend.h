#pragma once

// The HID backend for Windows: HID interfaces listed through SetupAPI,
// identified and driven through hid.dll.
//
// Watching for devices: changeHandle() is a manual-reset event that is set
// when a HID interface arrives or goes; processChanges() resets it. Where the
// system has CM_Register_Notification (Windows 8 on), the notification comes
// on a thread of the system's and sets the event directly. Elsewhere (and
// under Wine, which lacks it) the backend registers for WM_DEVICECHANGE on a
// message-only window owned by the thread that created the backend, and that
// thread must pump messages for the event to be set:
//  - in the window program, Qt's event loop pumps them, so a
//    QWinEventNotifier on the handle is all it needs;
//  - a program without a message loop must wait with
//    MsgWaitForMultipleObjects(1, &handle, FALSE, timeout, QS_ALLINPUT) and
//    call processChanges() both when the handle is signalled and when
//    messages arrive (WAIT_OBJECT_0 + 1): processChanges() dispatches the
//    window's messages itself. A plain WaitForSingleObject on the handle
//    never returns for a change, because the message that would set the
//    event is never delivered.
//
// Windows sizes every feature report itself: a transfer always moves the
// device's FeatureReportByteLength (the longest feature report), and the
// HID class driver sends the report's own length to the device. So
// HidDeviceInfo::featureReportLengths stays empty here.

#include "HidResult.h"
#include "SystemHidBackend.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace winhid {
class DeviceNotifier;
}

// Text conversion is in WindowsText.h, identification in
// WindowsHidIdentity.h, the transfers and the lock in WindowsHidConnection.h
// and the notifications in WindowsDeviceNotifier.h; this class keeps the
// list of interfaces up to date.
class WindowsHidBackend : public SystemHidBackend {
public:
    WindowsHidBackend();
    ~WindowsHidBackend() override;

    // The event described above; kNoChangeHandle when neither way of being
    // told about devices could be set up.
    HidChangeHandle changeHandle() const override;
    bool processChanges() override;

    // Which notification this backend got: "CM_Register_Notification",
    // "RegisterDeviceNotification" or "none". For diagnostics and tests.
    const char *notificationSource() const;

protected:
    std::unique_ptr<HidConnection> openPresent(const HidDeviceInfo &device, HidResult &failure) override;
    // On a handle of its own, opened for reading only (WindowsHidInput.h).
    std::unique_ptr<HidInputReader> openInputPresent(const HidDeviceInfo &device, HidResult &failure) override;
    // Opens the device read-write and closes it again: Windows has no way to
    // ask without trying.
    HidResult checkAccessPresent(const HidDeviceInfo &device) const override;

private:
    // The registry keeps each interface by its path folded to lower case:
    // Windows spells the same interface in different cases in different places.
    void rescan();
    // Asks the notifier for another look while an announced interface is
    // not identified yet; forgets those identified or out of looks.
    void waitForUnready();

    std::unique_ptr<winhid::DeviceNotifier> m_notifier;
    // Interfaces that were announced, or listed, before they could be
    // identified (Wine announces a joystick before its node is listed or
    // opens), with how many looks they had. A notification may not come
    // again for them, so they get a few more looks of their own, further
    // apart each time.
    std::map<std::string, int> m_unready;
};
