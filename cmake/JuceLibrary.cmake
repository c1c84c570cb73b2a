# The JUCE modules, compiled once into one static library that the core, the plug-in, the tests,
# the benchmarks and the host all link. Its configuration flags travel with it, so every target
# sees the same JUCE. A sanitizer variant of the same library can be made with other flags.
find_package(Threads REQUIRED)
pkg_check_modules(HUSH_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HUSH_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HUSH_IMAGES REQUIRED IMPORTED_TARGET libpng libjpeg zlib)

function(hush_add_juce_library name)
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_dsp
            juce::juce_cryptography
            juce::juce_gui_extra
        PUBLIC
            juce::juce_recommended_config_flags)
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
    target_link_libraries(${name} PUBLIC PkgConfig::HUSH_CURL PkgConfig::HUSH_FREETYPE PkgConfig::HUSH_IMAGES
        Threads::Threads ${CMAKE_DL_LIBS} rt)
endfunction()

hush_add_juce_library(hushwarden_juce)
