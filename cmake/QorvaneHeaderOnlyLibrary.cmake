# Header-only libraries are the same for every target, so a cross build may
# take them from the build machine. Their CMake packages point at the build
# machine's whole include directory, which must never reach a cross
# compiler; failing the package, only the library's own header directory is
# copied into the build tree and used from there.
function(qorvane_header_only_library target package header)
    if(TARGET ${target})
        return()
    endif()
    find_package(${package} CONFIG QUIET)
    if(TARGET ${target})
        return()
    endif()
    find_path(${package}_HEADER_ROOT ${header} NO_CMAKE_FIND_ROOT_PATH
              PATHS /usr/include /usr/local/include)
    if(NOT ${package}_HEADER_ROOT)
        message(FATAL_ERROR "Qorvane needs ${header} (Debian: nlohmann-json3-dev and libcli11-dev; "
                            "packaging/install-deps.sh installs them)")
    endif()
    get_filename_component(header_dir ${header} DIRECTORY)
    set(copy ${CMAKE_BINARY_DIR}/header-only/${package})
    file(COPY ${${package}_HEADER_ROOT}/${header_dir} DESTINATION ${copy})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${copy})
endfunction()
