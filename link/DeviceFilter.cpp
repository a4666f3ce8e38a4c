#include "DeviceFilter.h"

void setMatchConstants(t_Device &record)
{
    record.VendorID = kJoystickVendorId;
    record.ProductCode1 = kProductCode1;
    record.ProductCode2 = kProductCode2;
    record.ProductName.clear();
}

QString upperCaseAscii(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

bool isHidSetupClass(const QString &setupClassGuid)
{
    return upperCaseAscii(setupClassGuid) == QLatin1String(kHidClassGuidUpper);
}

bool matchesJoystick(const t_Device &record, const QString &setupClassGuid, std::uint16_t vendorId,
                     std::uint16_t productId)
{
    if (!isHidSetupClass(setupClassGuid))
        return false;
    if (vendorId != record.VendorID)
        return false;
    const auto code = static_cast<std::uint16_t>(productId ^ kProductCodeMask);
    return code == record.ProductCode1 || code == record.ProductCode2;
}
