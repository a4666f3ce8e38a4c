# A Debian package and an RPM of everything `cmake --install` installs, made
# by CPack:
#   cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_INSTALL_PREFIX=/usr -DQORVANE_BUILD_TESTS=OFF
#   cmake --build build-package && (cd build-package && cpack -G "DEB;RPM")
# or simply `make package`. The packages hold whatever the install rules of
# every directory install (the program, qorvanectl when it is built, the
# desktop files, the udev rule), so a new install() rule needs nothing here.
#
# CPack rather than a debian/ directory plus an RPM spec: the install rules
# stay the one list of what Qorvane consists of, both formats come from the
# same staged tree, and a build needs no debhelper or rpm macros of a
# particular distribution. What Debian wants beyond that (dependencies from
# dpkg-shlibdeps, copyright and changelog, maintainer scripts) is set below.

# Included from the top-level CMakeLists.txt after all its subdirectories.
set(QORVANE_PACKAGE_MAINTAINER "Qorvane developers <qorvane@users.noreply.github.com>"
    CACHE STRING "Maintainer named in the Debian package and the RPM")

set(CPACK_PACKAGE_NAME qorvane)
set(CPACK_PACKAGE_VENDOR "Qorvane developers")
set(CPACK_PACKAGE_CONTACT "${QORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set the dead zones and resolution of a USB joystick's axes")

# Windows: an installer and a portable zip (`make windows`).
if(WIN32)
    include(QorvaneWindowsPackaging)
    return()
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()
set(CPACK_PACKAGE_DESCRIPTION
"Qorvane configures the axis parameters of one family of USB joysticks
(HID vendor 11c0, products 5606 and 5607): for each axis a low and a high
dead zone and a resolution. It shows whether the joystick has been
calibrated, writes edited values back, restores the joystick's own defaults
and can switch the joystick into its bootloader.

The package includes a udev rule that gives the user logged in at the seat
access to the joystick's hidraw device nodes, so that the program runs
without root.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/compress-man-pages.cmake)
# Directories that CPack creates get the usual modes whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR "DEB;RPM")
set(CPACK_SOURCE_GENERATOR "")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(STATUS "Qorvane: packages are meant to be built with -DCMAKE_INSTALL_PREFIX=/usr "
                   "(this build installs into ${CMAKE_INSTALL_PREFIX})")
endif()

# --- Debian -----------------------------------------------------------------
# qorvane_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QORVANE_PACKAGE_MAINTAINER}")
# Depends: computed by dpkg-shlibdeps from the libraries the binaries link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-wayland lets the window run natively on Wayland desktops (without it Qt
# falls back to XWayland). The window is laid out for fonts with Arial's
# metrics, which Liberation provides. qt6-translations-l10n has the texts
# Qt itself shows in the window (its dialogs' buttons) in the user's
# language; without it they stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# --- RPM --------------------------------------------------------------------
# qorvane-<version>.<arch>.rpm; the default name would carry the release too.
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_HOST_SYSTEM_PROCESSOR})
set(CPACK_RPM_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}.${CPACK_RPM_PACKAGE_ARCHITECTURE}.rpm")
# RPM summaries are capitalised; the description would otherwise be
# CPack's placeholder text.
set(CPACK_RPM_PACKAGE_SUMMARY "Set the dead zones and resolution of a USB joystick's axes")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The udev rule only works in /usr/lib/udev/rules.d: no --prefix.
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later")
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_POST_INSTALL_SCRIPT_FILE ${PROJECT_SOURCE_DIR}/packaging/rpm/post.sh)
set(CPACK_RPM_POST_UNINSTALL_SCRIPT_FILE ${PROJECT_SOURCE_DIR}/packaging/rpm/postun.sh)
# Directories that belong to the filesystem, hicolor-icon-theme, systemd,
# man, appstream or the shells' packages; the RPM must not claim them. zsh's
# are both of those qorvanectl's completion may go to; the locale folders
# of every language are the filesystem package's.
set(rpm_shared_dirs
    ${CMAKE_INSTALL_PREFIX}/share/applications
    ${CMAKE_INSTALL_PREFIX}/share/man
    ${CMAKE_INSTALL_PREFIX}/share/man/man1
    ${CMAKE_INSTALL_PREFIX}/share/metainfo
    ${CMAKE_INSTALL_PREFIX}/share/icons
    ${CMAKE_INSTALL_PREFIX}/share/icons/hicolor
    ${CMAKE_INSTALL_PREFIX}/share/licenses
    ${CMAKE_INSTALL_PREFIX}/lib/udev
    ${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d
    ${CMAKE_INSTALL_PREFIX}/share/bash-completion
    ${CMAKE_INSTALL_PREFIX}/share/bash-completion/completions
    ${CMAKE_INSTALL_PREFIX}/share/fish
    ${CMAKE_INSTALL_PREFIX}/share/fish/vendor_completions.d
    ${CMAKE_INSTALL_PREFIX}/share/zsh
    ${CMAKE_INSTALL_PREFIX}/share/zsh/vendor-completions
    ${CMAKE_INSTALL_PREFIX}/share/zsh/site-functions)
foreach(size 16 22 24 32 36 48 64)
    list(APPEND rpm_shared_dirs
        ${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/${size}x${size}
        ${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/${size}x${size}/apps)
endforeach()
list(APPEND rpm_shared_dirs ${CMAKE_INSTALL_PREFIX}/${QORVANE_LOCALE_DIR})
foreach(lang IN LISTS QORVANE_LANGUAGES)
    list(APPEND rpm_shared_dirs
        ${CMAKE_INSTALL_PREFIX}/${QORVANE_LOCALE_DIR}/${lang}
        ${CMAKE_INSTALL_PREFIX}/${QORVANE_LOCALE_DIR}/${lang}/LC_MESSAGES)
endforeach()
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION ${rpm_shared_dirs})
# No /usr/lib/.build-id links: without a debuginfo package they serve nothing
# and would make the RPM claim that directory.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none")

# --- Files of one format only -------------------------------------------------
# Debian wants its copyright file and a changelog in the package's doc
# directory, Fedora and openSUSE the license text under share/licenses. They
# are install components that neither `cmake --install` nor the other format
# installs: the per-format CPack configuration below adds the one it needs.
set(debian_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
find_program(QORVANE_GZIP gzip REQUIRED)
execute_process(
    COMMAND ${QORVANE_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    OUTPUT_FILE ${debian_changelog_gz}
    COMMAND_ERROR_IS_FATAL ANY)
# The version is native (no Debian revision), so the changelog is
# changelog.gz, not changelog.Debian.gz.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${debian_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/${CPACK_PACKAGE_NAME}
        COMPONENT rpm EXCLUDE_FROM_ALL)

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/QorvaneCPackFormat.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT [[
# Read by cpack once per format: everything, plus that format's own files.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS "@CMAKE_BINARY_DIR@;qorvane;ALL;/;@CMAKE_BINARY_DIR@;qorvane;debian;/")
elseif(CPACK_GENERATOR STREQUAL "RPM")
    set(CPACK_INSTALL_CMAKE_PROJECTS "@CMAKE_BINARY_DIR@;qorvane;ALL;/;@CMAKE_BINARY_DIR@;qorvane;rpm;/")
endif()
]])

# For packaging/check-packages.sh: what this build should have packaged.
list(JOIN QORVANE_LANGUAGES " " package_languages)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/qorvane-package.env CONTENT
"QORVANE_VERSION=${PROJECT_VERSION}
QORVANE_PREFIX=${CMAKE_INSTALL_PREFIX}
QORVANE_HAS_QORVANECTL=$<TARGET_EXISTS:qorvanectl>
QORVANE_LANGUAGES=${package_languages}
")

include(CPack)
