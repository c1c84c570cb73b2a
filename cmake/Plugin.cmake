# The VST3 module: JUCE's wrapper around createPluginFilter, linked against the core.
juce_add_plugin(Hushwarden
    COMPANY_NAME "WEMBRIX"
    PRODUCT_NAME "HUSHWARDEN"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE Wmbx
    PLUGIN_CODE Rn5t
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(Hushwarden PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/PluginEntry.cpp)
target_link_libraries(Hushwarden PRIVATE hushwarden_core)
set_target_properties(Hushwarden PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# The wrapper without its per-block allocation.
include(cmake/Vst3WrapperPatch.cmake)
hush_patch_vst3_wrapper(Hushwarden_VST3)
