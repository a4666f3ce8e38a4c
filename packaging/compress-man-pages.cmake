# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged tree of each package:
# compresses the manual pages that an install rule left uncompressed, as
# Debian and Fedora ship them (gzip -9n, no name or time stamp inside).
# `make install` keeps them as they are.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(page IN LISTS files)
    if(NOT page MATCHES "/share/man/man[^/]*/[^/]+$" OR page MATCHES "\\.(gz|bz2|xz|zst)$"
       OR IS_SYMLINK "${page}")
        continue()
    endif()
    execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Could not compress ${page}")
    endif()
endforeach()
