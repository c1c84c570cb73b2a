# What the cross-built Windows targets need besides the toolchain file (cmake/toolchain-mingw64.cmake):
# the plug-in, the host and the tests carry the compiler's runtime in themselves (static), so the
# module imports only DLLs that every Windows has.
if(NOT WIN32)
    return()
endif()

add_link_options(-static -static-libgcc -static-libstdc++)
# M_PI and friends under strict C++; the large translation units need more sections than COFF's
# default allows.
add_compile_definitions(_USE_MATH_DEFINES)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wa,-mbig-obj>)

# GCC's precompiled JUCE headers save the cross build no time (a trial with them on and off), and
# each is a few hundred MB: off here.
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)

# Nearly all of a source's compile time goes to parsing JUCE's headers. The core compiles in
# batches by its folders' own setting (cmake/Core.cmake); the host library and the tests, which
# the Linux build reads through a precompiled header instead, compile in batches here too. Sources
# whose file-local names would clash with another's in one compilation (cmake/unity_collisions.py
# finds them) compile apart. The JUCE library is left as it is: its modules are made to compile
# apart.
option(HUSH_WINDOWS_UNITY "Compile the Windows build's sources in batches" ON)
set(HUSH_WINDOWS_UNITY_BATCH 12 CACHE STRING "Sources per compilation in the Windows build")
function(hush_windows_unity_builds)
    if(NOT HUSH_WINDOWS_UNITY)
        return()
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/tests/*.h
        ${CMAKE_SOURCE_DIR}/tools/*.h)
    foreach(target hushwarden_hostlib hushwarden_tests)
        if(NOT TARGET ${target})
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        set(files)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.cpp$")
                get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
                list(APPEND files ${source})
            endif()
        endforeach()
        execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_collisions.py ${headers} -- ${files}
            OUTPUT_VARIABLE apart RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cmake/unity_collisions.py failed")
        endif()
        string(REPLACE "\n" ";" apart "${apart}")
        list(FILTER apart EXCLUDE REGEX "^$")
        if(apart)
            set_source_files_properties(${apart} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HUSH_WINDOWS_UNITY_BATCH})
    endforeach()
endfunction()
