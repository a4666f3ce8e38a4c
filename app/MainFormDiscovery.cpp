// Finding the joystick among the HID devices and noticing when it goes.
#include "MainForm.h"

#include "DeviceFilter.h"
#include "HidDeviceController.h"
#include "LiveAxesPage.h"
#include "WindowHistory.h"

#include <QTimer>

void TMainForm::HidCtlDeviceChange()
{
    HidCtl->Enumerate();
    m_livePage->devicesChanged();
}

bool TMainForm::HidCtlEnumerate(HidDevice *HidDev, int Idx)
{
    // Every device is examined once: the first enumeration that offers it
    // checks it out, and only the joystick is ever handed back.
    HidDevice *device = HidDev;
    if (!HidCtl->CheckOutByIndex(device, Idx))
        return true;
    if (!matchesJoystick(Joystick, device->setupClassGuid(), device->vendorId(), device->productId()))
        return true;
    // A stick's other interface (or collection) has the same IDs and name
    // but cannot carry the settings: taking it would shut out the node that
    // can, wherever the system happens to list it.
    if (!isConfigurationNode(device->info()))
        return true;

    // Whatever waited for the last joystick, and what the grid shows of it,
    // is not this one's.
    endWait();
    m_gridFromJoystick = false;
    connectJoystick(Joystick, device);
    ++m_connectionSerial;
    m_history->connected();
    showHistoryOfJoystick();
    showProductName();
    armTimer3();
    m_livePage->setJoystick(device->info());

    // Without a permission rule the joystick is found but cannot be opened;
    // say so now rather than failing silently at the first transfer.
    if (const HidResult access = device->checkAccess(); access.status == HidStatus::PermissionDenied)
        showStatus(noAccessText(), noAccessDetail(QString::fromStdString(access.detail)));
    return true;
}

void TMainForm::HidCtlDeviceUnplug(const HidDeviceInfo &gone)
{
    if (!Joystick.Device || Joystick.Device->info().instanceKey != gone.instanceKey)
        return;
    HidDevice *device = Joystick.Device;
    Joystick.Device = nullptr;
    endWait();
    m_livePage->setJoystick(std::nullopt);
    m_gridFromJoystick = false;
    // While the window closes the controller is being torn down; it frees
    // the device itself.
    if (!SYS.Closing) {
        showHistoryOfJoystick();
        HidCtl->CheckIn(device);
    }
}

void TMainForm::armTimer3()
{
    // Arming an armed timer keeps its first deadline.
    if (!Timer3->isActive())
        Timer3->start();
}
