#pragma once

// One device on the kernel's HID bus, made from user space through
// /dev/uhid. The kernel treats it like a USB device: hid-generic binds it and
// a hidraw node appears, so the program finds it exactly as it would find
// the joystick.

#include <linux/uhid.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class UhidDevice {
public:
    struct Identity {
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        std::string name; // becomes HID_NAME, the product name without a USB parent
        std::string phys; // becomes HID_PHYS, where a USB device would be "usb-<controller>-<port>/input<n>"
        std::string uniq; // becomes HID_UNIQ, the serial number
    };

    UhidDevice() = default;
    ~UhidDevice();
    UhidDevice(const UhidDevice &) = delete;
    UhidDevice &operator=(const UhidDevice &) = delete;

    // Opens /dev/uhid (or another node, for tests). False with *error set on failure.
    bool open(const std::string &node, std::string *error);
    int fd() const { return m_fd; }

    // Puts a device with this identity and report descriptor on the bus.
    bool create(const Identity &identity, std::span<const std::uint8_t> descriptor, std::string *error);
    // Takes it off the bus again; the fd stays open for the next create().
    bool destroy(std::string *error);
    bool exists() const { return m_created; }

    // Blocks until the kernel has an event for us.
    bool readEvent(uhid_event *event, std::string *error);

    // Answers a UHID_GET_REPORT; `err` is an errno value, 0 when `data` is the report.
    bool replyGetReport(std::uint32_t id, std::uint16_t err, std::span<const std::uint8_t> data, std::string *error);
    // Sends an input report, report ID first where the descriptor numbers them.
    bool sendInput(std::span<const std::uint8_t> report, std::string *error);

    // Answers a UHID_SET_REPORT; `err` is an errno value, 0 on success.
    bool replySetReport(std::uint32_t id, std::uint16_t err, std::string *error);

private:
    bool write(const uhid_event &event, const char *what, std::string *error);

    int m_fd = -1;
    bool m_created = false;
};
