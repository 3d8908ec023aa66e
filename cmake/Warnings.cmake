# Warnings are errors across the whole tree; one place to change them.
add_library(triform_warnings INTERFACE)
target_compile_options(triform_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Woverloaded-virtual -Wimplicit-fallthrough)
