# The JUCE modules, compiled once into one static library that the core, the plug-in, the tests,
# the benchmarks and the host all link. Its configuration flags travel with it, so every target
# sees the same JUCE. A sanitizer variant of the same library is made with other flags, which then
# travel to everything built on it.

# What the system gives: the one place that differs between platforms.
find_package(Threads REQUIRED)
set(HUSH_JUCE_SYSTEM_LIBS Threads::Threads ${CMAKE_DL_LIBS})
set(HUSH_PLATFORM_UPDATE_LIBS)
pkg_check_modules(HUSH_IMAGES REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
list(APPEND HUSH_JUCE_SYSTEM_LIBS PkgConfig::HUSH_IMAGES)
if(WIN32)
    # The code-signing check and the installer launch of the update service (src/platform).
    list(APPEND HUSH_PLATFORM_UPDATE_LIBS wintrust crypt32)
else()
    # Windows draws text with its own fonts and reaches the network through WinINet.
    pkg_check_modules(HUSH_CURL REQUIRED IMPORTED_TARGET libcurl)
    pkg_check_modules(HUSH_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
    list(APPEND HUSH_JUCE_SYSTEM_LIBS PkgConfig::HUSH_CURL PkgConfig::HUSH_FREETYPE rt)
endif()

# name: the library; further arguments: compile options of a variant (for the library and for
# everything that links it), in place of JUCE's recommended optimisation.
function(hush_add_juce_library name)
    set(variant_options ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_dsp
            juce::juce_cryptography
            juce::juce_gui_extra)
    if(variant_options)
        target_compile_options(${name} PUBLIC ${variant_options})
    else()
        target_link_libraries(${name} PUBLIC juce::juce_recommended_config_flags)
    endif()
    target_compile_definitions(${name}
        PUBLIC
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=1
            JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_USE_MP3AUDIOFORMAT=0
            JUCE_PLUGINHOST_VST3=1
            JUCE_PLUGINHOST_VST=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_PLUGINHOST_LADSPA=0
            JUCE_PLUGINHOST_LV2=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_MODAL_LOOPS_PERMITTED=1
            JUCE_STRICT_REFCOUNTEDPOINTER=1)
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    # Re-export what the modules gave the library, without linking the modules again.
    target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_link_libraries(${name} PUBLIC ${HUSH_JUCE_SYSTEM_LIBS})
endfunction()

hush_add_juce_library(hushwarden_juce)
