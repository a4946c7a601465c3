# Every target of ours links ostrel_warnings. The development and CI presets treat warnings as
# errors; a plain CMake build (a packager's or a user's) does not, so a newer compiler's new
# warning never stops it.
option(OSTREL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_library(ostrel_warnings INTERFACE)
target_compile_options(ostrel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<BOOL:${OSTREL_WARNINGS_AS_ERRORS}>:-Werror>)
# GCC 12 reports -Wrestrict inside libstdc++'s string code at -O2 and above where nothing
# overlaps (GCC bug 105329); later versions do not.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ostrel_warnings INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
