/*
 * Fills and reads a plain record through free functions; the match IDs must be set before a device
 * is tested, since a fresh record holds zeros.
 */
#include "ConnectionRecord.h"

#include "DeviceFilter.h"
#include "HidDevice.h"

void setMatchConstants(t_Device &record)
{
    record.VendorID = kJoystickFamily.vendorId;
    record.ProductCode1 = kJoystickFamily.productCode1;
    record.ProductCode2 = kJoystickFamily.productCode2;
    record.ProductName.clear();
}

bool matchesJoystick(const t_Device &record, std::string_view setupClassGuid, std::uint16_t vendorId,
                     std::uint16_t productId)
{
    return matchesJoystickIds({record.VendorID, record.ProductCode1, record.ProductCode2}, setupClassGuid, vendorId,
                              productId);
}

void connectJoystick(t_Device &record, HidDevice *device)
{
    record.Device = device;
    // Dereferences the pointer, so a null device must not be passed in.
    record.FeatureLen = connectionTo(*device).featureLength;
    record.ProductName = device->GetProductName();
}

JoystickConnection connectionOf(const t_Device &record)
{
    // With no joystick connected this carries a null device, possibly beside a nonzero length.
    return {record.Device, record.FeatureLen};
}
