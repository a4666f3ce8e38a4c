# cmake -DSOURCE_DIR=... -DXGETTEXT=... -DMSGMERGE=... -DLANGUAGES=... -P UpdateCatalogues.cmake
#
# Collects every translated("...") (translatedLater, translatedCount) of the
# plain core and qorvanectl into po/qorvane.pot and brings each
# po/<lang>.po up to date with it: new sentences come in untranslated,
# changed ones fuzzy.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/translation/*.cpp ${SOURCE_DIR}/link/*.cpp ${SOURCE_DIR}/link/*.h
     ${SOURCE_DIR}/profile/*.cpp ${SOURCE_DIR}/profile/*.h ${SOURCE_DIR}/cli/*.cpp ${SOURCE_DIR}/cli/*.h)
list(SORT sources)
execute_process(
    COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --force-po --keyword= --keyword=translated --keyword=translatedLater --keyword=translatedCount:1,2
            --flag=translated:1:qt-format --flag=translatedLater:1:qt-format --flag=translatedCount:1:qt-format --flag=translatedCount:2:qt-format --add-comments=TRANSLATORS: --add-location=file
            "--copyright-holder=Qorvane developers" --package-name=Qorvane --package-version=${VERSION} --msgid-bugs-address=https://github.com/qorvane/Qorvane/issues
            --output=po/qorvane.pot ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    COMMAND_ERROR_IS_FATAL ANY)
foreach(lang IN LISTS LANGUAGES)
    execute_process(
        COMMAND ${MSGMERGE} --quiet --update --backup=none --add-location=file po/${lang}.po po/qorvane.pot
        WORKING_DIRECTORY ${SOURCE_DIR}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
