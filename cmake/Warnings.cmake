# Warnings across the whole tree; one place to change them. TRIFORM_WERROR turns them into
# errors: scripts/test and CI turn it on, so no warning lands, while a plain user's or a
# packager's build never fails on a compiler's false alarm.
option(TRIFORM_WERROR "Treat compiler warnings as errors" OFF)
add_library(triform_warnings INTERFACE)
target_compile_options(triform_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Woverloaded-virtual -Wimplicit-fallthrough)
# GCC 12's optimiser warns falsely with -Wrestrict on `"text" + std::string(...)` (it sees a
# memcpy of 2^63 bytes inside libstdc++'s operator+; GCC bug 105329, fixed in GCC 13). It
# fires in optimised builds only, on code with no overlap; that one warning is off for GCC 12.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(triform_warnings INTERFACE -Wno-restrict)
endif()
if(TRIFORM_WERROR)
  target_compile_options(triform_warnings INTERFACE -Werror)
endif()
