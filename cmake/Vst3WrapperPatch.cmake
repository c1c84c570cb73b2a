# Our own patch to JUCE 7.0.5's VST3 wrapper (cmake/patches, where the patch file says why): the
# wrapper allocates on the host's audio thread in every process() call. At configure time the
# header the patch changes is copied into the build tree, patched there, and put first on the
# plug-in wrapper's include path; Debian's JUCE stays untouched, and nothing else (the hosting code
# in the JUCE library, the tests, the host tool) sees the copy. The patched function is one the
# hosting code never uses, so the two versions never meet in one binary. On ELF platforms the
# wrapper is also compiled with static TLS (see below).
#
# Configuring stops when the JUCE sources differ from the ones the patch was made and reviewed
# for, or when the patch does not give the reviewed result: a new JUCE needs its own look.
find_program(HUSH_PATCH_PROGRAM patch REQUIRED)

function(hush_patch_vst3_wrapper target)
    set(header juce_audio_processors/format_types/juce_VST3Common.h)
    set(wrapper juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
    set(patch_file ${CMAKE_SOURCE_DIR}/cmake/patches/juce-7.0.5-vst3-input-mapping.patch)
    set(expected_header bd22209c331dda6a1bc7eab610a440a581bf24058db16fab9312563893bb80ac)
    set(expected_wrapper 394b2e7f715833b8400e08b500cc1ccaf41dc1e780ab72c00e100a2c18fb4fc9)
    set(expected_patched 4feb8558697e4eaef3b90458444d64d9abb2b2101084c6914cd811983ff78381)

    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    foreach(pair "${header}=${expected_header}" "${wrapper}=${expected_wrapper}")
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 file)
        list(GET pair 1 expected)
        file(SHA256 "${modules}/${file}" actual)
        if(NOT actual STREQUAL expected)
            message(FATAL_ERROR "JUCE's ${file} is not the one the VST3 wrapper patch was made for "
                "(SHA-256 ${actual}, expected ${expected}). Check whether the wrapper still allocates in "
                "process(), then update or drop ${patch_file} and the checksums in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}.")
        endif()
    endforeach()

    # Patched in a scratch folder, then copied only when it differs, so a re-configure does not
    # rebuild the wrapper.
    set(work ${CMAKE_BINARY_DIR}/juce-patch-work)
    set(copy ${CMAKE_BINARY_DIR}/juce-patched)
    get_filename_component(header_dir ${header} DIRECTORY)
    file(REMOVE_RECURSE ${work})
    file(COPY ${modules}/${header} DESTINATION ${work}/${header_dir})
    execute_process(
        COMMAND ${HUSH_PATCH_PROGRAM} --batch --forward --quiet -p1 -i ${patch_file}
        WORKING_DIRECTORY ${work}
        RESULT_VARIABLE failed
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(failed)
        message(FATAL_ERROR "The VST3 wrapper patch ${patch_file} does not apply: ${output}")
    endif()
    file(SHA256 ${work}/${header} patched)
    if(NOT patched STREQUAL expected_patched)
        message(FATAL_ERROR "The VST3 wrapper patch ${patch_file} gives another ${header} than the "
            "reviewed one (SHA-256 ${patched}, expected ${expected_patched}).")
    endif()
    file(MAKE_DIRECTORY ${copy}/${header_dir})
    file(COPY_FILE ${work}/${header} ${copy}/${header} ONLY_IF_DIFFERENT)

    target_include_directories(${target} BEFORE PRIVATE ${copy})

    # The wrapper's one thread_local (a re-entrancy flag read in process()) would otherwise live in
    # the module's dynamic TLS, which glibc allocates with malloc on a thread's first touch: once per
    # audio thread, inside the first automated block. In the static TLS block it is there from the
    # thread's start.
    if(CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
        target_compile_options(${target} PRIVATE -ftls-model=initial-exec)
    endif()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${patch_file} ${modules}/${header} ${modules}/${wrapper})
endfunction()
