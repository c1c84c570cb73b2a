# hushwarden_core: every product source under src/ except the plug-in entry, compiled once.
file(GLOB_RECURSE HUSH_CORE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
list(FILTER HUSH_CORE_SOURCES EXCLUDE REGEX "/src/plugin/")

add_library(hushwarden_core STATIC ${HUSH_CORE_SOURCES})
target_include_directories(hushwarden_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(hushwarden_core PUBLIC hushwarden_juce)
target_compile_definitions(hushwarden_core PUBLIC
    HUSH_VERSION_STRING="${PROJECT_VERSION}")
target_compile_options(hushwarden_core PRIVATE -Wall -Wextra -Wno-unused-parameter)
set_target_properties(hushwarden_core PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

if(HUSH_USE_FFTW)
    pkg_check_modules(HUSH_FFTW3F IMPORTED_TARGET fftw3f)
    if(HUSH_FFTW3F_FOUND)
        target_link_libraries(hushwarden_core PUBLIC PkgConfig::HUSH_FFTW3F)
        target_compile_definitions(hushwarden_core PUBLIC HUSH_HAVE_FFTW=1)
    endif()
endif()
