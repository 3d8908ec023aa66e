# The browser build's libraries (emcmake; see web/build_libs.sh): Debian's sources built for
# wasm into TRIFORM_WEB_LIBS, found there instead of the system's. Header-only libraries
# (nlohmann-json, stb) come from the Debian -dev packages, linked into that prefix by the
# script, so no other system header is seen.
set(TRIFORM_WEB_LIBS ${CMAKE_BINARY_DIR}/libs CACHE PATH "the wasm libraries' prefix")
if(NOT EXISTS ${TRIFORM_WEB_LIBS}/.web-libs.done)
  message(FATAL_ERROR "no wasm libraries in ${TRIFORM_WEB_LIBS}: run web/build_libs.sh first")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TRIFORM_WEB_LIBS})
list(APPEND CMAKE_PREFIX_PATH ${TRIFORM_WEB_LIBS})
set(ENV{PKG_CONFIG_LIBDIR} ${TRIFORM_WEB_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE
                           ${TRIFORM_WEB_LIBS}/include/json)
# One thread: the game's background reads run when their answer is asked for.
add_library(Threads::Threads INTERFACE IMPORTED)

# The game catches what its parsers throw: emscripten's exception support is on everywhere
# (the prebuilt libc++-except).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 has coroutines only as std::experimental (platform/base/coroutine.h), which clang 14
# calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
