# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix-threads flavour, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HUSH_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${HUSH_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HUSH_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${HUSH_MINGW_HOST}-windres)
set(CMAKE_AR ${HUSH_MINGW_HOST}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${HUSH_MINGW_HOST}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the mingw sysroot and the dependency prefix, programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${HUSH_MINGW_HOST} ${HUSH_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks only at the Windows libraries.
if(HUSH_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} "${HUSH_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${HUSH_MINGW_HOST}/lib/pkgconfig")
else()
    set(ENV{PKG_CONFIG_LIBDIR} "/usr/${HUSH_MINGW_HOST}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Run the test programs CMake makes while configuring under wine, should any be needed.
find_program(HUSH_WINE wine)
if(HUSH_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${HUSH_WINE})
endif()
