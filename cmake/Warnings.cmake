# Warnings across the whole tree; one place to change them. TRIFORM_WERROR turns them into
# errors: scripts/test and CI turn it on, so no warning lands, while a plain user's or a
# packager's build never fails on a compiler's false alarm.
option(TRIFORM_WERROR "Treat compiler warnings as errors" OFF)
add_library(triform_warnings INTERFACE)
target_compile_options(triform_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(TRIFORM_WERROR)
  target_compile_options(triform_warnings INTERFACE -Werror)
endif()
