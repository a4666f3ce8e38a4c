# Warnings for our own targets only; Qt's and the system's headers are
# included as system headers by CMake, so -Werror never trips over them.
function(qorvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
    if(QORVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
