# hushwarden_core: every product source under src/ except the plug-in entry, compiled once.
file(GLOB_RECURSE HUSH_CORE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
list(FILTER HUSH_CORE_SOURCES EXCLUDE REGEX "/src/plugin/")
file(GLOB HUSH_LOOK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/look/*.cpp)

if(HUSH_USE_FFTW)
    pkg_check_modules(HUSH_FFTW3F IMPORTED_TARGET fftw3f)
endif()

# The maker's service host (HTTPS) for updates and reports; empty: the services reach nothing.
set(HUSH_SERVICE_URL "" CACHE STRING "HTTPS base address of the maker's service host")
# The common name an update package's signer certificate must carry.
set(HUSH_EXPECTED_PUBLISHER "WEMBRIX" CACHE STRING "Signer name required of update packages")
if(HUSH_EXPECTED_PUBLISHER STREQUAL "")
    message(FATAL_ERROR "HUSH_EXPECTED_PUBLISHER must name the publisher of update packages")
endif()

# The wordmark artwork, carried in the module as constant data (HushwardenArt::wordmark_png).
juce_add_binary_data(hushwarden_art NAMESPACE HushwardenArt HEADER_NAME HushwardenArt.h
    SOURCES ${CMAKE_SOURCE_DIR}/src/look/art/wordmark.png)

function(hush_add_core name juce_library)
    add_library(${name} STATIC ${HUSH_CORE_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${juce_library})
    target_link_libraries(${name} PRIVATE hushwarden_art)
    target_compile_definitions(${name} PUBLIC HUSH_VERSION_STRING="${PROJECT_VERSION}")
    target_compile_definitions(${name} PRIVATE HUSH_SERVICE_URL="${HUSH_SERVICE_URL}"
        HUSH_EXPECTED_PUBLISHER="${HUSH_EXPECTED_PUBLISHER}")
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(WIN32)
        # The code-signing check and the installer launch of the update service.
        target_link_libraries(${name} PRIVATE wintrust crypt32)
    endif()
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
