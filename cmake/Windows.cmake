# What the cross-built Windows targets need besides the toolchain file (cmake/toolchain-mingw64.cmake):
# the plug-in, the host and the tests carry the compiler's runtime in themselves (static), so the
# module imports only DLLs that every Windows has.
if(NOT WIN32)
    return()
endif()

add_link_options(-static -static-libgcc -static-libstdc++)
# M_PI and friends under strict C++; the large translation units need more sections than COFF's
# default allows.
add_compile_definitions(_USE_MATH_DEFINES)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wa,-mbig-obj>)
