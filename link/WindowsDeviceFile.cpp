#include "WindowsDeviceFile.h"

#include "WindowsText.h"

namespace winhid {

void HandleCloser::operator()(HANDLE handle) const
{
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
        CloseHandle(handle);
}

UniqueHandle openDevice(const std::wstring &path, DWORD access, DWORD *error)
{
    HANDLE handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return UniqueHandle(nullptr);
    }
    return UniqueHandle(handle);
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
    return HidResult::failure(statusOf(error), "open " + path + ": " + systemMessage(error));
}

} // namespace winhid
