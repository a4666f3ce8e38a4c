# What a Windows build installs beside the programs, and the two things it
# is handed out as: an NSIS installer and a portable zip, made by CPack from
# the same install rules (`make windows`, packaging/windows/build-windows.sh).
#
# The folder has windeployqt's layout: the programs and the DLLs they load
# at the top, Qt's plugins in folders named after their type, the window's
# catalogues and Qt's own in translations/, qorvanectl's in share/locale/
# (where gettext's libintl-8.dll finds them).
# It holds exactly what the programs load and nothing else (no
# imageformats, no catalogues of languages Qorvane does not speak):
# packaging/windows/check-windows-package.sh checks that against the DLLs
# the binaries import and the languages of po/LINGUAS.
#
# Included from QorvanePackaging.cmake, after CPACK_PACKAGE_NAME and the other
# settings that every format shares.

# --- The DLLs ---------------------------------------------------------------------

# Debian ships mingw-w64's runtime DLLs with their symbol tables, and Qt's
# build keeps its own (libstdc++-6.dll is 23 MB, 2 MB without; Qt6Gui.dll
# 12.9 MB, 8.9 MB without). CPack strips only this project's own targets, so
# every DLL from elsewhere is handed out as a stripped copy made in the
# build tree: qorvane_install_stripped(<file> <folder below the programs>).
set(stripped_dll_dir ${CMAKE_BINARY_DIR}/windows-dlls)
function(qorvane_install_stripped file folder)
    get_filename_component(name ${file} NAME)
    set(copy ${stripped_dll_dir}/${folder}/${name})
    add_custom_command(OUTPUT ${copy}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${stripped_dll_dir}/${folder}
                       COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${copy} ${file}
                       DEPENDS ${file}
                       COMMENT "Stripping ${name}"
                       VERBATIM)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY qorvane_stripped_dlls ${copy})
    install(FILES ${copy} DESTINATION ${CMAKE_INSTALL_BINDIR}/${folder})
endfunction()

if(TARGET qorvane)
    # Qt's modules and the two plugins the window loads: the Windows platform
    # and the Windows styles. Other platform plugins (minimal, offscreen,
    # direct2d) are never loaded by the program.
    foreach(module Core Gui Widgets)
        get_target_property(module_file Qt6::${module} LOCATION)
        qorvane_install_stripped(${module_file} .)
    endforeach()
    get_target_property(platform_plugin Qt6::QWindowsIntegrationPlugin LOCATION)
    qorvane_install_stripped(${platform_plugin} platforms)
    if(NOT QT_ALL_PLUGINS_FOUND_BY_FIND_PACKAGE_styles)
        message(FATAL_ERROR "This Qt has no style plugin; the window would be drawn in the Fusion style on Windows")
    endif()
    foreach(style IN LISTS QT_ALL_PLUGINS_FOUND_BY_FIND_PACKAGE_styles)
        get_target_property(style_plugin Qt6::${style} LOCATION)
        qorvane_install_stripped(${style_plugin} styles)
    endforeach()
endif()

# mingw-w64's C++ runtime, when the programs link it as DLLs (as they must
# beside Qt's DLLs, which use it too: one runtime in the process, not a
# static copy in the program and the shared one in Qt).
if(MINGW AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-static( |$)")
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime} is")
        endif()
        qorvane_install_stripped(${runtime_path} .)
    endforeach()
endif()

# gettext's libintl, which qorvanectl looks its sentences up with.
if(TARGET qorvane_libintl)
    get_target_property(libintl_dll qorvane_libintl IMPORTED_LOCATION)
    qorvane_install_stripped(${libintl_dll} .)
endif()

get_property(stripped_dlls DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY qorvane_stripped_dlls)
if(stripped_dlls)
    add_custom_target(qorvane_windows_dlls ALL DEPENDS ${stripped_dlls})
endif()

# --- Qt's own catalogues -------------------------------------------------------------

# The texts Qt itself shows in the window (the buttons of its dialogs, the
# menu of a text field), for the languages Qorvane speaks, from Debian's
# qt6-translations-l10n of the same Qt version. The window loads them from
# QLibraryInfo's TranslationsPath, which for a Qt whose DLLs sit beside the
# program (windeployqt's layout, without a qt.conf) is translations/ there.
# A language Debian has no catalogue for keeps Qt's English.
if(TARGET qorvane)
    set(QORVANE_QT_OWN_CATALOGUES_DIR /usr/share/qt6/translations CACHE PATH
        "Where the build machine has Qt's own catalogues, qtbase_<lang>.qm (qt6-translations-l10n)")
    set(missing_qt_catalogues)
    foreach(lang IN LISTS QORVANE_LANGUAGES)
        set(qt_catalogue ${QORVANE_QT_OWN_CATALOGUES_DIR}/qtbase_${lang}.qm)
        if(EXISTS ${qt_catalogue})
            install(FILES ${qt_catalogue} DESTINATION ${QORVANE_QT_TRANSLATIONS_DIR})
        else()
            list(APPEND missing_qt_catalogues ${lang})
        endif()
    endforeach()
    if(missing_qt_catalogues)
        message(STATUS "Qorvane: no qtbase catalogue in ${QORVANE_QT_OWN_CATALOGUES_DIR} for: ${missing_qt_catalogues} "
                       "(packaging/install-deps.sh windows installs qt6-translations-l10n)")
    endif()
endif()

# --- The notices --------------------------------------------------------------------

# Qt is under the LGPL 3 (which builds on the GPL 3, Qorvane's own license);
# the written offer says where its source is. Debian's copyright file of the
# same qt6-base source names the licenses of everything Qt bundles (zlib,
# libpng, pcre2, harfbuzz and more). winpthreads asks for its notice to be
# copied; GCC's runtime library exception is in GCC's.
if(TARGET qorvane)
    set(QORVANE_QT_SOURCE_VERSION "${Qt6_VERSION}" CACHE STRING
        "Debian version of the qt6-base source the Windows Qt was built from (for the source offer)")
    set(notices ${CMAKE_BINARY_DIR}/windows-notices)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/Qt-source-offer.txt.in
                   ${notices}/Qt-source-offer.txt @ONLY)
    install(FILES ${notices}/Qt-source-offer.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
    install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
            RENAME Qt-LGPL-3.txt)
    install(FILES /usr/share/doc/qt6-base-dev/copyright DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
            RENAME Qt-copyright.txt)
endif()
# libintl is under the LGPL 2.1 or later; its offer, like Qt's, says where
# the source is (build-libintl.sh leaves the license and the version of
# the Debian source beside the library).
if(TARGET qorvane_libintl)
    set(libintl_doc ${QORVANE_LIBINTL_PREFIX}/share/doc/libintl)
    get_filename_component(QORVANE_LIBINTL_DLL ${libintl_dll} NAME)
    file(STRINGS ${libintl_doc}/debian-source-version QORVANE_LIBINTL_SOURCE_VERSION LIMIT_COUNT 1)
    set(notices ${CMAKE_BINARY_DIR}/windows-notices)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/libintl-source-offer.txt.in
                   ${notices}/libintl-source-offer.txt @ONLY)
    install(FILES ${notices}/libintl-source-offer.txt DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
    install(FILES ${libintl_doc}/COPYING.LIB DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME libintl-LGPL-2.1.txt)
    install(FILES ${libintl_doc}/copyright DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME libintl-copyright.txt)
endif()
if(MINGW)
    install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
            RENAME mingw-w64-copyright.txt)
    install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses
            RENAME gcc-runtime-copyright.txt)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME Qorvane-GPL-3.txt)

# --- The installer and the zip --------------------------------------------------------

# qorvane-<version>-win64.exe and qorvane-<version>-win64.zip; the zip holds
# one folder of that name.
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Qorvane")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Qorvane")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_NSIS_PACKAGE_NAME "Qorvane")
set(CPACK_NSIS_DISPLAY_NAME "Qorvane")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The Start-menu entry; the programs sit at the top of the folder, not in bin.
set(CPACK_PACKAGE_EXECUTABLES "qorvane;Qorvane")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_INSTALLED_ICON_NAME "qorvane.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "${PROJECT_HOMEPAGE_URL}")
set(CPACK_NSIS_HELP_LINK "${PROJECT_HOMEPAGE_URL}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer for a 64-bit program: it writes the 64-bit registry
# view, and runs where a 32-bit one would not (under a Wine without its
# 32-bit part, as Debian's wine64 alone is). CPack's uninstaller removes its
# own key under Software\<vendor> but not the vendor's key itself, which
# would stay behind empty.
set(CPACK_NSIS_DEFINES "
Target amd64-unicode
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'
FunctionEnd")

include(CPack)
