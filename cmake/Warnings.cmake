# Every target of ours links ostrel_warnings. Development and CI builds treat warnings as errors;
# the release preset does not, so a newer compiler's new warning never stops a user's build.
option(OSTREL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)
add_library(ostrel_warnings INTERFACE)
target_compile_options(ostrel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<BOOL:${OSTREL_WARNINGS_AS_ERRORS}>:-Werror>)
