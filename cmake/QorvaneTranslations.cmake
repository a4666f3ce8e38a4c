# Qorvane's catalogues and the tools that build them.
#
#  - po/<lang>.po: the sentences of the plain core and of qorvanectl, for
#    gettext. qorvanectl reads them as .mo files from the system's locale
#    folder (share/locale/<lang>/LC_MESSAGES/qorvane.mo).
#  - app/translations/qorvane_<lang>.ts: the window's own texts, for Qt. The
#    window's .qm is built from the .ts and the .po together, since the
#    window shows the core's sentences too (share/qorvane/translations, or
#    translations/ beside the program on Windows, where Qt's own are).
#
# The built catalogues go to the same places under the build tree, so the
# programs built there find them as the installed ones do: the paths below
# are relative to the program's own folder.
#
# Refreshing the sources after a change of English (a translator's first
# step, see docs/building.md):  cmake --build <build> --target update-translations

file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS QORVANE_LANGUAGES REGEX "^[^#]")

set(QORVANE_GETTEXT_DOMAIN qorvane)
set(QORVANE_LOCALE_DIR ${CMAKE_INSTALL_LOCALEDIR})
if(WIN32)
    set(QORVANE_QT_TRANSLATIONS_DIR translations)
else()
    set(QORVANE_QT_TRANSLATIONS_DIR ${CMAKE_INSTALL_DATADIR}/qorvane/translations)
endif()
# What the programs are told, relative to the folder they run from.
file(RELATIVE_PATH QORVANE_LOCALE_DIR_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${QORVANE_LOCALE_DIR})
file(RELATIVE_PATH QORVANE_QT_TRANSLATIONS_DIR_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${QORVANE_QT_TRANSLATIONS_DIR})

# The build tree's layout mirrors the installed one: the programs are built
# one folder down (app/, cli/), as they are installed in bin/.
set(QORVANE_BUILT_LOCALE_DIR ${CMAKE_BINARY_DIR}/${QORVANE_LOCALE_DIR})
set(QORVANE_BUILT_QT_TRANSLATIONS_DIR ${CMAKE_BINARY_DIR}/${QORVANE_QT_TRANSLATIONS_DIR})

# The tools run on the build machine, for the Windows build too.
find_program(QORVANE_MSGFMT msgfmt REQUIRED)
find_program(QORVANE_XGETTEXT xgettext)
find_program(QORVANE_MSGMERGE msgmerge)
if(QORVANE_BUILD_WINDOW)
    find_program(QORVANE_LRELEASE NAMES lrelease-qt6 lrelease PATHS /usr/lib/qt6/bin REQUIRED)
    find_program(QORVANE_LUPDATE NAMES lupdate-qt6 lupdate PATHS /usr/lib/qt6/bin)
endif()
