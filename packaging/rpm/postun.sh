# On removal ($1 is 0; on an upgrade the new package's %post has already
# applied its rule) make udev forget the rule now. Never fails the removal.
if [ "$1" = 0 ] && { [ -d /run/udev/control ] || [ -S /run/udev/control ]; } \
    && command -v udevadm >/dev/null 2>&1; then
    udevadm control --reload >/dev/null 2>&1 || :
    udevadm trigger --subsystem-match=hidraw --action=change >/dev/null 2>&1 || :
fi
:
