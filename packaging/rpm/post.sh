# Applies the joystick's udev rule at once (install and upgrade alike), so
# that a joystick that is already plugged in becomes usable without
# re-plugging it. Only where udev is running, and never fails the install.
if { [ -d /run/udev/control ] || [ -S /run/udev/control ]; } \
    && command -v udevadm >/dev/null 2>&1; then
    udevadm control --reload >/dev/null 2>&1 || :
    udevadm trigger --subsystem-match=hidraw --action=change >/dev/null 2>&1 || :
fi
:
