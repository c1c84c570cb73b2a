# The Windows test build: which test sources stay Linux-only, and how the tests run under wine.

# Test sources that need Linux tools, so the Windows build leaves them out (they run on Linux):
set(HUSH_LINUX_ONLY_TEST_SOURCES
    # The real editor window: an Xvfb server, xdotool's X events and ImageMagick's screenshot.
    ${CMAKE_CURRENT_SOURCE_DIR}/integration/EditorWindowTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/integration/WindowSession.h
    # The host's offline runs and X displays: an X client's Unix socket, which Windows has not.
    ${CMAKE_CURRENT_SOURCE_DIR}/integration/OfflineHostDisplayTest.cpp
    # The host's outputs cut by a file size limit (prlimit) and its window without an X display.
    ${CMAKE_CURRENT_SOURCE_DIR}/integration/HostWriteFailureTest.cpp
    # The services against a real HTTPS server on loopback: the server is Python with an openssl
    # test CA, and its CA reaches JUCE's web streams through a hook on libcurl, which Windows'
    # WinINet does not use.
    ${CMAKE_CURRENT_SOURCE_DIR}/services/LoopbackServer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/services/LoopbackServer.h
    ${CMAKE_CURRENT_SOURCE_DIR}/services/ServiceTestSupport.h
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TestCaTrust.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TestCaTrust.h
    ${CMAKE_CURRENT_SOURCE_DIR}/services/UpdateServiceTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/services/ServiceHttpTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/services/CrashReportTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/services/BugReportTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/services/ServiceShutdownConcurrencyTest.cpp
    # The POSIX file calls under resource limits, with sockets, FIFOs and dangling links.
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/LocalFilesTest.cpp
    # A full disk made with a file size limit (setrlimit), which Windows has not.
    ${CMAKE_CURRENT_SOURCE_DIR}/presets/FullDiskInstallTest.cpp
    # A chain of folders a thousand deep, made through POSIX descriptors: its paths pass Windows'
    # 260-character limit.
    ${CMAKE_CURRENT_SOURCE_DIR}/presets/DeepPresetTreeTest.cpp
    # The bench programs' home folder: the programs are built only for Linux, and the test signals
    # them, blocks them on FIFOs and forks.
    ${CMAKE_CURRENT_SOURCE_DIR}/bench/BenchHomeTest.cpp)

# Tests inside sources the Windows build compiles that still need Linux, with why:
set(HUSH_LINUX_ONLY_TESTS
    # Editors in windows on the desktop: under wine (with or without an X display) JUCE's Windows
    # display clock (DXGI outputs) gives the editor no frames, and without a display it dereferences
    # a null output in juce::VBlankDispatcher::reconfigureDisplays when the window closes.
    "EditorWindowConcurrency.*"
    "EditorLifecycle.VisibleEditorsAreCountedAcrossInstances"
    "EditorShowing.*"
    "OverlaySheets.WriteRevealsTheFocusedBoxAfterTheCrossFade"
    # They make symbolic links with std::filesystem, which wine does not implement.
    "PresetLibraryDisk.HostileTreeNeitherHangsNorLoads"
    "PresetFiles.LinksCountOnlyInsideTheRootAndCyclesEnd"
    # It reaches the preset root through a linked home, config folder or root, the same way.
    "Link/LinkedPresetRoot.*"
    # They look for the deleted preset in the freedesktop trash folder, and block that folder with a
    # file; Windows' recycle bin has no such folder.
    "PresetBrowserDisk.ThePendingDeleteFollowsItsFileThroughARebuild"
    "PresetBrowserDisk.FactoryDeletesAreRememberedUserDeletesGoToTheTrashAlone"
    # It sets a variable to an empty value, which the Windows C runtime takes as removing it.
    "PaintStats.AnEmptyEnvironmentValueSwitchesTheStatisticsOn"
    # They hold the ink of text in the skin's face to its place within a unit or two, measured with
    # Debian's Liberation faces; wine draws that face with a substitute of other advances and weight.
    "LookSnapshots.SkinText"
    "StripSnapshots.Gallery"
    "SheetSnapshot.SettingsSheetAndPresetBrowserAtTwoWidths")

# The tests run in a few shards, each one wine process running its share of the tests in turn
# (a wine process costs far more to start than a test takes), registered with CTest so that
# `ctest --parallel` spreads the shards over the cores. Each shard runs in a wine prefix of its own,
# made afresh from a template prefix, so no two share a user profile (wine takes the home and
# application-data folders from its registry, not from the environment).
set(HUSH_WINDOWS_TEST_SHARDS 4 CACHE STRING "Number of wine processes the Windows tests run in")
set(HUSH_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine/template CACHE PATH "The wine prefix the test prefixes are copied from")
set(HUSH_RUN_UNDER_WINE ${CMAKE_CURRENT_SOURCE_DIR}/platform/run-under-wine.sh)

function(hush_add_windows_test_shards target)
    # Tests keep processors (600 KB each) on the main thread's stack, as Linux's 8 MB allow;
    # a Windows program gets 2 MB unless its header asks for more.
    target_link_options(${target} PRIVATE -Wl,--stack,8388608)
    math(EXPR last "${HUSH_WINDOWS_TEST_SHARDS} - 1")
    set(filter "*")
    if(HUSH_LINUX_ONLY_TESTS)
        list(JOIN HUSH_LINUX_ONLY_TESTS ":" skipped)
        set(filter "*-${skipped}")
    endif()

    # What the tests of the update service's Windows paths use: a small program standing in for
    # the programs the service starts, and signed samples made (on the build machine, with openssl
    # and osslsigncode) before the shards run.
    add_executable(hush_launch_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/probe/LaunchProbe.cpp)
    add_dependencies(${target} hush_launch_probe)
    set(samples ${CMAKE_CURRENT_BINARY_DIR}/signing-samples)
    add_test(NAME windows.signing-samples
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/platform/make-signed-samples.sh $<TARGET_FILE:hush_launch_probe> ${samples})
    set_tests_properties(windows.signing-samples PROPERTIES FIXTURES_SETUP windows-signing-samples)

    foreach(index RANGE ${last})
        add_test(NAME ${target}.shard${index} COMMAND ${HUSH_RUN_UNDER_WINE} ${HUSH_WINE_TEMPLATE}
            ${CMAKE_BINARY_DIR}/wine/shard${index} $<TARGET_FILE:${target}>)
        set_tests_properties(${target}.shard${index} PROPERTIES TIMEOUT 1800
            FIXTURES_REQUIRED windows-signing-samples
            ENVIRONMENT "HUSH_GTEST_REPORT=${CMAKE_CURRENT_BINARY_DIR}/shard${index}.xml;GTEST_TOTAL_SHARDS=${HUSH_WINDOWS_TEST_SHARDS};GTEST_SHARD_INDEX=${index};GTEST_FILTER=${filter};HUSH_SIGNING_SAMPLES=${samples};HUSH_LAUNCH_PROBE=$<TARGET_FILE:hush_launch_probe>")
    endforeach()
endfunction()
