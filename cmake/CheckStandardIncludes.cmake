# cmake -DFILES=a.cpp;b.h;... -DSTAMP=... -P CheckStandardIncludes.cmake
#
# Fails when one of FILES includes, in angle brackets, anything but a header
# of the C++ standard library: no <unistd.h>, <sys/...>, <windows.h> or
# <libudev.h>. The quoted includes are held by the include directories, which
# give the files of a folder the folders that they may use and no others.

cmake_minimum_required(VERSION 3.24)

set(standard_headers
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
    limits list locale map memory memory_resource mutex new numbers numeric optional ostream print
    queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
    spanstream sstream stack stacktrace stdexcept stop_token streambuf string string_view syncstream
    system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
    valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)

set(faults)
foreach(file IN LISTS FILES)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
        if(NOT header IN_LIST standard_headers)
            list(APPEND faults "  ${file}: <${header}>")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n" faults)
    message(FATAL_ERROR "These files are to build on every system with the C++ standard library alone, "
                        "yet include headers from outside it:\n${faults}\n"
                        "What needs a system's own headers belongs with that system's backend.")
endif()
file(TOUCH ${STAMP})
