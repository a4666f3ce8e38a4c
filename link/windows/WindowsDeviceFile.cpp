#include "WindowsDeviceFile.h"

#include "WindowsText.h"

namespace winhid {

void HandleCloser::operator()(HANDLE handle) const
{
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
        CloseHandle(handle);
}

UniqueHandle openDevice(const std::wstring &path, DWORD access, DWORD *error, DWORD flags)
{
    HANDLE handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return UniqueHandle(nullptr);
    }
    return UniqueHandle(handle);
}

void PreparsedDataFreer::operator()(_HIDP_PREPARSED_DATA *data) const
{
    HidD_FreePreparsedData(data);
}

UniquePreparsedData preparsedData(HANDLE handle)
{
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(handle, &preparsed))
        return UniquePreparsedData(nullptr);
    return UniquePreparsedData(preparsed);
}

HidStatus statusOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return HidStatus::PermissionDenied;
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
        return HidStatus::DeviceGone;
    default:
        return HidStatus::TransferFailed;
    }
}

HidResult openFailure(const std::string &path, DWORD error)
{
    return HidResult::failure(statusOf(error), failureDetail(openStep(path), systemMessage(error)));
}

} // namespace winhid
