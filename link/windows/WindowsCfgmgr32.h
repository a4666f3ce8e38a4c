#pragma once

// CM_Register_Notification, looked up at run time: it exists from Windows 8
// on, and Wine 8 has none. MinGW's cfgmgr32.h declares its types but not the
// function, and MSVC's declares both, so the types are declared here under
// names of our own, laid out as the SDK lays them out. Nothing here links
// against cfgmgr32.lib.

#include "WindowsApi.h"

#include <cstddef>

using CmNotification = void *; // HCMNOTIFICATION

constexpr DWORD kCmNotifyFilterTypeDeviceInterface = 0;
constexpr DWORD kCmNotifyActionInterfaceArrival = 0;
constexpr DWORD kCmNotifyActionInterfaceRemoval = 1;
constexpr DWORD kCmSuccess = 0;                 // CR_SUCCESS
constexpr std::size_t kMaxDeviceIdLength = 200; // MAX_DEVICE_ID_LEN

struct CmNotifyFilter {
    DWORD cbSize;
    DWORD Flags;
    DWORD FilterType; // an enum in the SDK, four bytes
    DWORD Reserved;
    union {
        GUID ClassGuid;
        HANDLE Target;
        WCHAR InstanceId[kMaxDeviceIdLength];
    } u;
};
static_assert(sizeof(CmNotifyFilter) == 416, "must match the SDK's CM_NOTIFY_FILTER");

// CM_NOTIFY_EVENT_DATA for a device interface event.
struct CmNotifyInterfaceEvent {
    DWORD FilterType;
    DWORD Reserved;
    GUID ClassGuid;
    WCHAR SymbolicLink[1]; // NUL-terminated, longer than declared
};

using CmNotifyCallback = DWORD(CALLBACK *)(CmNotification, void *context, DWORD action, CmNotifyInterfaceEvent *data,
                                           DWORD dataSize);
using CmRegisterNotification = DWORD(WINAPI *)(CmNotifyFilter *, void *context, CmNotifyCallback, CmNotification *);
using CmUnregisterNotification = DWORD(WINAPI *)(CmNotification);
