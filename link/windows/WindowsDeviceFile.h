#pragma once

// Opening a HID interface's device file, and what a failed call's error
// code means to the rest of the program.

#include "HidResult.h"
#include "WindowsHidApi.h"

#include <memory>
#include <string>

namespace winhid {

struct HandleCloser {
    void operator()(HANDLE handle) const;
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// `access` 0 opens a device for its identification only: that works even
// where the system holds the device for itself (keyboards, mice). `flags`
// are CreateFile's (FILE_FLAG_OVERLAPPED for reads that may wait). On
// failure returns null and, when `error` is given, sets it.
UniqueHandle openDevice(const std::wstring &path, DWORD access, DWORD *error, DWORD flags = 0);

struct PreparsedDataFreer {
    void operator()(_HIDP_PREPARSED_DATA *data) const;
};
using UniquePreparsedData = std::unique_ptr<_HIDP_PREPARSED_DATA, PreparsedDataFreer>;

// The collection's description as hid.dll parsed it; null when it cannot be had.
UniquePreparsedData preparsedData(HANDLE handle);

HidStatus statusOf(DWORD error);

// "open <path>: <the system's message>", with the status the error means.
HidResult openFailure(const std::string &path, DWORD error);

} // namespace winhid
