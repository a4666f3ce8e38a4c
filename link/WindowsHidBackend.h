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

#include "DeviceRegistry.h"
#include "HidBackend.h"
#include "HidResult.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WindowsHidBackend : public HidBackend {
public:
    WindowsHidBackend();
    ~WindowsHidBackend() override;

    std::vector<HidDeviceInfo> devices() const override;
    std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) override;
    // Opens the device read-write and closes it again: Windows has no way to
    // ask without trying.
    HidResult checkAccess(const HidDeviceInfo &device) const override;
    // The event described above; kNoChangeHandle when neither way of being
    // told about devices could be set up.
    HidChangeHandle changeHandle() const override;
    bool processChanges() override;

    // Which notification this backend got: "CM_Register_Notification",
    // "RegisterDeviceNotification" or "none". For diagnostics and tests.
    const char *notificationSource() const;

    // Called by the notification callbacks, possibly on another thread: a
    // HID interface arrived or went (`removedPath` names the one that went,
    // or is empty).
    void noteChange(const std::wstring &removedPath);

private:
    struct Notifier;

    void rescan();
    bool startCmNotification();
    bool startWindowNotification();
    void stopNotifications();
    HidResult checkStillPresent(const HidDeviceInfo &device) const;

    void *m_changed = nullptr; // HANDLE of the event
    std::unique_ptr<Notifier> m_notifier;
    // By device path folded to lower case: Windows spells the same interface
    // in different cases in different places.
    DeviceRegistry m_registry;
};
