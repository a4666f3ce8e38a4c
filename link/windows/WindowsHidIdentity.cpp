#include "WindowsHidIdentity.h"

#include "WindowsDeviceFile.h"
#include "WindowsText.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace winhid {

namespace {

// What the collection's feature items say about its reports. Each top-level
// collection is a device of its own on Windows, so a joystick collection
// and a vendor collection of one interface are two devices with the same
// IDs, and only this tells the one with the settings report.
struct FeatureReportsOfCollection {
    std::uint32_t byteLength = 0;
    std::optional<std::set<std::uint8_t>> ids; // unset when the preparsed data cannot be had
};

// Adds the report IDs of `count` feature items, values or buttons as
// `getCaps` (HidP_GetValueCaps or HidP_GetButtonCaps) hands them out; false
// when it fails.
template <typename Caps, typename GetCaps>
bool addFeatureReportIds(GetCaps getCaps, USHORT count, PHIDP_PREPARSED_DATA preparsed, std::set<std::uint8_t> &ids)
{
    if (count == 0)
        return true;
    std::vector<Caps> items(count);
    if (getCaps(HidP_Feature, items.data(), &count, preparsed) != HIDP_STATUS_SUCCESS)
        return false;
    for (USHORT i = 0; i < count && i < items.size(); ++i)
        ids.insert(items[i].ReportID);
    return true;
}

FeatureReportsOfCollection featureReports(HANDLE handle)
{
    FeatureReportsOfCollection reports;
    const UniquePreparsedData preparsed = preparsedData(handle);
    HIDP_CAPS caps{};
    if (!preparsed || HidP_GetCaps(preparsed.get(), &caps) != HIDP_STATUS_SUCCESS)
        return reports;
    reports.byteLength = caps.FeatureReportByteLength;
    std::set<std::uint8_t> ids;
    const PHIDP_PREPARSED_DATA data = preparsed.get();
    const bool listed =
        caps.FeatureReportByteLength == 0 // no feature report at all
        || (addFeatureReportIds<HIDP_VALUE_CAPS>(HidP_GetValueCaps, caps.NumberFeatureValueCaps, data, ids)
            && addFeatureReportIds<HIDP_BUTTON_CAPS>(HidP_GetButtonCaps, caps.NumberFeatureButtonCaps, data, ids));
    if (!listed)
        return reports;
    // Report ID 0 stands for "no numbered reports", which no frame of ours is.
    ids.erase(0);
    reports.ids = std::move(ids);
    return reports;
}

// At most kMaxProductNameUnits; a surrogate pair cut at that limit is
// dropped whole.
std::string productString(HANDLE handle)
{
    constexpr std::size_t kMaxUnits = kMaxProductNameUnits;
    wchar_t buffer[kMaxUnits + 2] = {};
    if (!HidD_GetProductString(handle, buffer, static_cast<ULONG>(sizeof buffer - sizeof(wchar_t))))
        return {};
    std::size_t length = 0;
    while (length < kMaxUnits && buffer[length] != L'\0')
        ++length;
    if (length == kMaxUnits && buffer[length] != L'\0' && buffer[length - 1] >= 0xD800 && buffer[length - 1] <= 0xDBFF)
        --length;
    return toUtf8(buffer, length);
}

// The USB serial number string; empty when the device has none.
std::string serialNumberString(HANDLE handle)
{
    constexpr std::size_t kMaxUnits = 126; // a USB string descriptor holds no more
    wchar_t buffer[kMaxUnits + 1] = {};
    if (!HidD_GetSerialNumberString(handle, buffer, static_cast<ULONG>(sizeof buffer - sizeof(wchar_t))))
        return {};
    return toUtf8(buffer, wcsnlen(buffer, kMaxUnits));
}

std::string setupClassGuid(HDEVINFO set, SP_DEVINFO_DATA &deviceData)
{
    wchar_t text[64] = {};
    DWORD type = 0;
    if (SetupDiGetDeviceRegistryPropertyW(set, &deviceData, SPDRP_CLASSGUID, &type, reinterpret_cast<BYTE *>(text),
                                          sizeof text - sizeof(wchar_t), nullptr)
        && type == REG_SZ) {
        return toUtf8(text, wcsnlen(text, 63));
    }
    // SetupAPI fills ClassGuid from the same registry value; use it when the
    // text cannot be had.
    if (deviceData.ClassGuid == GUID{})
        return {};
    const GUID &g = deviceData.ClassGuid;
    char formatted[40];
    std::snprintf(formatted, sizeof formatted, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return formatted;
}

} // namespace

std::uint32_t featureReportByteLength(HANDLE handle)
{
    const UniquePreparsedData preparsed = preparsedData(handle);
    HIDP_CAPS caps{};
    if (!preparsed || HidP_GetCaps(preparsed.get(), &caps) != HIDP_STATUS_SUCCESS)
        return 0;
    return caps.FeatureReportByteLength;
}

HidDeviceInfo describeInterface(HDEVINFO set, SP_DEVINFO_DATA &deviceData, const std::string &path, HANDLE handle,
                                bool *whole)
{
    HidDeviceInfo info;
    info.path = path;
    info.setupClassGuid = setupClassGuid(set, deviceData);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    const bool attributesHad = HidD_GetAttributes(handle, &attributes);
    if (attributesHad) {
        info.vendorId = attributes.VendorID;
        info.productId = attributes.ProductID;
    }
    info.productName = productString(handle);
    FeatureReportsOfCollection reports = featureReports(handle);
    info.featureReportByteLength = reports.byteLength;
    info.featureReportIds = std::move(reports.ids);
    info.serialNumber = serialNumberString(handle);
    *whole = attributesHad && info.featureReportIds.has_value();
    return info;
}

} // namespace winhid
