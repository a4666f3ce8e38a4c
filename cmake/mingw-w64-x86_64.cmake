# Cross-compiles for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQORVANE_BUILD_WINDOW=OFF -DQORVANE_BUILD_TESTS=OFF
# The programs are linked statically, so they run on Windows (or under Wine)
# without any mingw DLL next to them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
# The "posix" thread model gives std::thread and std::mutex; Debian's default
# "win32" one does not with GCC 12. Its winpthreads is linked in statically.
find_program(QORVANE_MINGW_CXX NAMES ${QORVANE_MINGW_TRIPLET}-g++-posix ${QORVANE_MINGW_TRIPLET}-g++ REQUIRED)
find_program(QORVANE_MINGW_CC NAMES ${QORVANE_MINGW_TRIPLET}-gcc-posix ${QORVANE_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QORVANE_MINGW_CXX})
if(QORVANE_MINGW_CC)
    set(CMAKE_C_COMPILER ${QORVANE_MINGW_CC})
endif()
find_program(CMAKE_RC_COMPILER NAMES ${QORVANE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
