# hushwarden_core: every product source under src/ except the plug-in entry, compiled once.
file(GLOB_RECURSE HUSH_CORE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
list(FILTER HUSH_CORE_SOURCES EXCLUDE REGEX "/src/plugin/")
file(GLOB HUSH_LOOK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/look/*.cpp)

if(HUSH_USE_FFTW)
    pkg_check_modules(HUSH_FFTW3F IMPORTED_TARGET fftw3f)
endif()

function(hush_add_core name juce_library)
    add_library(${name} STATIC ${HUSH_CORE_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${juce_library})
    target_compile_definitions(${name} PUBLIC HUSH_VERSION_STRING="${PROJECT_VERSION}")
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    # The look's drawing must repeat bit for bit across builds and compilers: no contraction into
    # fused multiply-adds and no fast-math there.
    if(NOT MSVC)
        set_source_files_properties(${HUSH_LOOK_SOURCES} TARGET_DIRECTORY ${name}
            PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-fast-math")
    endif()
    if(HUSH_FFTW3F_FOUND)
        target_link_libraries(${name} PUBLIC PkgConfig::HUSH_FFTW3F)
        target_compile_definitions(${name} PUBLIC HUSH_HAVE_FFTW=1)
    endif()
endfunction()

hush_add_core(hushwarden_core hushwarden_juce)
