# The core: one static library per subsystem folder under src/ (hushwarden_<folder>), each linking
# only the folders it may use, so that the link graph states the architecture and a variant built
# with other flags (the sanitizer builds) compiles only the folders its programs link.
# hushwarden_core stands for all of them.

# Which folders each folder may use (directly; what they use comes along). The shell reaches the
# layers above it (start preset, switch files, update service, editor) only through
# shell/ProcessorLayers.h, which those layers fill in.
set(HUSH_USES_platform "")
set(HUSH_USES_engine "")
set(HUSH_USES_units engine)
set(HUSH_USES_shell units engine)
set(HUSH_USES_presets shell platform)
set(HUSH_USES_services shell platform)
set(HUSH_USES_look shell)
set(HUSH_USES_picture look shell)
set(HUSH_USES_editor picture look presets services platform)
set(HUSH_FOLDERS platform engine units shell presets services look picture editor)

# With HUSH_UNITY_BUILD the sources of a folder compile in batches. These keep helpers in their
# anonymous namespaces (clamp01, pi, limit, ...) under the names of another source's of the same
# folder, which would meet in one batch: they compile on their own. A new clash shows as a
# redefinition or an ambiguous call in a Unity/unity_N_cxx.cxx; add one of the two sources here.
set(HUSH_UNITY_ALONE
    editor/BandDrags.cpp editor/BandMenu.cpp editor/BandParts.cpp editor/BrowserPresses.cpp
    editor/HeaderText.cpp editor/MeterControls.cpp editor/RepaintRegions.cpp editor/SettingsPainter.cpp
    editor/SheetHelp.cpp editor/StripModel.cpp editor/StripView.cpp
    engine/BassSeries.cpp
    look/BackgroundArt.cpp look/NoiseFields.cpp look/SheetFrames.cpp look/SkinColours.cpp
    look/StripPainter.cpp look/Wordmark.cpp
    picture/CutReadout.cpp picture/CutScale.cpp picture/OwnCurve.cpp picture/PeakHolds.cpp
    picture/SpectrumColumns.cpp picture/SpectrumCurves.cpp
    shell/EqHostBands.cpp shell/ParameterSync.cpp shell/SlotKinds.cpp shell/WorkBandAccess.cpp
    shell/WorkBandHost.cpp
    units/BoomrigChunk.cpp units/BoomrigShapers.cpp units/BoomrigTail.cpp units/CorvaneEqEngine.cpp
    units/DriveUnit.cpp units/EqBandUpdate.cpp units/EqConvolver.cpp units/EqFilter.cpp
    units/PhaserStage.cpp units/RateBridge.cpp units/ReverbPlateTank.cpp units/VariMuStage.cpp)
list(TRANSFORM HUSH_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/src/)

# The folders whose *Layer.cpp installs their part of a new processor (see ProcessorLayers.h): the
# linker is told to keep that file in every program that links the folder.
set(HUSH_LAYER_SYMBOL_presets hushwardenPresetsLayer)
set(HUSH_LAYER_SYMBOL_services hushwardenServicesLayer)
set(HUSH_LAYER_SYMBOL_editor hushwardenEditorLayer)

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

# The JUCE headers that nearly every source reads (directly or through the shell's processor).
set(HUSH_PCH_HEADERS <juce_audio_processors/juce_audio_processors.h> <juce_dsp/juce_dsp.h>)

# The libraries of the named folders, called hushwarden_<folder><suffix>, on the given JUCE library,
# and hushwarden_core<suffix> for all of them. A folder's uses must be among the named folders.
function(hush_add_core suffix juce_library)
    set(folders ${ARGN})
    if(NOT folders)
        set(folders ${HUSH_FOLDERS})
    endif()
    # The variant's precompiled JUCE headers, made once by a library of their own with nothing of
    # ours in its flags, and read by every library of the variant.
    set(pch hushwarden_pch${suffix})
    add_library(${pch} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/Empty.cpp)
    target_link_libraries(${pch} PRIVATE ${juce_library})
    set_target_properties(${pch} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_precompile_headers(${pch} PRIVATE ${HUSH_PCH_HEADERS})
    set(all)
    foreach(folder IN LISTS folders)
        set(name hushwarden_${folder}${suffix})
        file(GLOB sources CONFIGURE_DEPENDS
            ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
        add_library(${name} STATIC ${sources})
        set_source_files_properties(${HUSH_UNITY_ALONE} TARGET_DIRECTORY ${name}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
        set_target_properties(${name} PROPERTIES
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON
            UNITY_BUILD ${HUSH_UNITY_BUILD}
            UNITY_BUILD_BATCH_SIZE ${HUSH_UNITY_BATCH_SIZE})
        target_precompile_headers(${name} REUSE_FROM ${pch})
        set(uses)
        foreach(use IN LISTS HUSH_USES_${folder})
            if(NOT use IN_LIST folders)
                message(FATAL_ERROR "${name} uses ${use}, which is not among the folders of the variant")
            endif()
            list(APPEND uses hushwarden_${use}${suffix})
        endforeach()
        target_link_libraries(${name} PUBLIC ${uses} ${juce_library})
        if(HUSH_LAYER_SYMBOL_${folder})
            # A link item rather than a link option, so that it reaches the program also through a
            # library that links this one privately (the plug-in's shared code).
            target_link_libraries(${name} INTERFACE "-Wl,--undefined=${HUSH_LAYER_SYMBOL_${folder}}")
        endif()
        list(APPEND all ${name})
    endforeach()

    add_library(hushwarden_core${suffix} INTERFACE)
    target_link_libraries(hushwarden_core${suffix} INTERFACE ${all})

    # Per folder: what it alone needs.
    if(TARGET hushwarden_engine${suffix} AND HUSH_FFTW3F_FOUND)
        target_link_libraries(hushwarden_engine${suffix} PUBLIC PkgConfig::HUSH_FFTW3F)
        target_compile_definitions(hushwarden_engine${suffix} PUBLIC HUSH_HAVE_FFTW=1)
    endif()
    if(TARGET hushwarden_shell${suffix})
        target_compile_definitions(hushwarden_shell${suffix} PUBLIC HUSH_VERSION_STRING="${PROJECT_VERSION}")
    endif()
    if(TARGET hushwarden_services${suffix})
        target_compile_definitions(hushwarden_services${suffix} PRIVATE HUSH_SERVICE_URL="${HUSH_SERVICE_URL}"
            HUSH_EXPECTED_PUBLISHER="${HUSH_EXPECTED_PUBLISHER}")
    endif()
    if(TARGET hushwarden_platform${suffix})
        target_link_libraries(hushwarden_platform${suffix} PRIVATE ${HUSH_PLATFORM_UPDATE_LIBS})
    endif()
    if(TARGET hushwarden_look${suffix})
        target_link_libraries(hushwarden_look${suffix} PRIVATE hushwarden_art)
        # The look's drawing must repeat bit for bit across builds and compilers: no contraction
        # into fused multiply-adds and no fast-math there.
        if(NOT MSVC)
            target_compile_options(hushwarden_look${suffix} PRIVATE -ffp-contract=off -fno-fast-math)
        endif()
    endif()
endfunction()

hush_add_core("" hushwarden_juce)
