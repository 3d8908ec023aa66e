#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's source packages, into a build
# folder: web/build_libs.sh BUILD_DIR. The sources are fetched with apt-get source (checked
# against Debian's signed index; scripts/web-deps adds the deb-src entry) at the versions
# bookworm ships, unpacked in BUILD_DIR/deb-src and built with emcmake into BUILD_DIR/libs.
# A library already installed there is not built again; a source already fetched is reused.
set -euo pipefail
build=$(realpath -m "$1")
src=$build/deb-src
prefix=$build/libs
mkdir -p "$src" "$prefix/include" "$prefix/lib/pkgconfig"
jobs=${TRIFORM_JOBS:-$(nproc 2>/dev/null || echo 2)}

# name=version, as bookworm ships them (the same as the desktop build's -dev packages).
packages=(
  bullet=3.24+dfsg-2
  recastnavigation=1.5.1+git20210215.e75adf8-1
  libsdl2=2.26.5+dfsg-1
  libogg=1.3.5-3
  libvorbis=1.3.7-1
  imgui=1.86+ds-1
)

# The unpacked folder of a source package: NAME-UPSTREAMVERSION.
source_dir() {
  local name=${1%%=*} version=${1#*=}
  version=${version%-*}
  echo "$src/$name-${version}"
}

fetch() {
  local dir
  dir=$(source_dir "$1")
  [ -d "$dir" ] && return 0
  (cd "$src" && apt-get source -qq --only-source "$1" >/dev/null)
  [ -d "$dir" ] || { echo "apt-get source $1 left no $dir" >&2; exit 1; }
}

# Builds one CMake project into the prefix unless its stamp is there.
cmake_lib() {
  local name=$1 dir=$2; shift 2
  [ -f "$prefix/.$name.done" ] && return 0
  echo "-- building $name for the browser"
  emcmake cmake -S "$dir" -B "$build/lib-build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build/lib-build/$name.log" 2>&1 ||
    { tail -n 40 "$build/lib-build/$name.log"; exit 1; }
  cmake --build "$build/lib-build/$name" -j "$jobs" >>"$build/lib-build/$name.log" 2>&1 &&
    cmake --install "$build/lib-build/$name" >>"$build/lib-build/$name.log" 2>&1 ||
    { tail -n 40 "$build/lib-build/$name.log"; exit 1; }
  touch "$prefix/.$name.done"
}

mkdir -p "$build/lib-build"
for p in "${packages[@]}"; do fetch "$p"; done

# libogg measures its integer types from the compiled object, which emcc writes as wasm:
# the sizes of wasm32 are given instead.
sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 \
  LONG_LONG:8; do
  sizes+=("-D${t%%:*}_SIZE=${t#*:}" "-DHAVE_${t%%:*}_SIZE=TRUE")
done
cmake_lib ogg "$(source_dir libogg=1.3.5-3)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"
cmake_lib vorbis "$(source_dir libvorbis=1.3.7-1)" -DOGG_ROOT="$prefix" \
  -DCMAKE_FIND_ROOT_PATH="$prefix"
cmake_lib bullet "$(source_dir bullet=3.24+dfsg-2)" -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON \
  -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
cmake_lib recast "$(source_dir recastnavigation=1.5.1+git20210215.e75adf8-1)" \
  -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
# SDL2 with its emscripten backends (video on a WebGL canvas, audio on WebAudio, the
# browser's gamepads); the parts the game does not use are left out.
cmake_lib sdl2 "$(source_dir libsdl2=2.26.5+dfsg-1)" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF -DSDL_RENDER=OFF -DSDL_SENSOR=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF

# Dear ImGui (Debian builds it with its own Makefile): the library's four sources; the
# window host compiles the SDL2 and OpenGL3 backends from this source folder.
imgui=$(source_dir imgui=1.86+ds-1)
if [ ! -f "$prefix/.imgui.done" ]; then
  echo "-- building imgui for the browser"
  mkdir -p "$build/lib-build/imgui" "$prefix/include/imgui"
  for f in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ -O2 -c "$imgui/$f.cpp" -o "$build/lib-build/imgui/$f.o" &
  done
  wait
  emar rcs "$prefix/lib/libimgui.a" "$build/lib-build/imgui/"*.o
  cp "$imgui"/imgui.h "$imgui"/imconfig.h "$imgui"/imgui_internal.h "$imgui"/imstb_*.h \
    "$prefix/include/imgui/"
  ln -sfn "$imgui/backends" "$prefix/include/imgui/backends"
  touch "$prefix/.imgui.done"
fi

# Header-only libraries from the Debian -dev packages the desktop build uses, each in a folder
# of its own so that no other system header is on the include path.
mkdir -p "$prefix/include/json" "$prefix/include/stb"
ln -sfn /usr/include/nlohmann "$prefix/include/json/nlohmann"
ln -sfn /usr/include/stb "$prefix/include/stb/stb"
# Debian's libstb is the headers' implementations compiled; here the same, for the three the
# game uses.
if [ ! -f "$prefix/lib/libstb.a" ]; then
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n' \
    >"$build/lib-build/stb.c"
  emcc -O2 -isystem "$prefix/include/stb/stb" -c "$build/lib-build/stb.c" -o "$build/lib-build/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$build/lib-build/stb.o"
fi
cat >"$prefix/lib/pkgconfig/stb.pc" <<PC
Name: stb
Description: single-file image and font libraries (Debian's libstb-dev headers)
Version: 0
Libs: -L$prefix/lib -lstb
Cflags: -I$prefix/include/stb/stb
PC
# tinygltf: Debian's libtinygltf is its one header compiled; here the same, with the stb
# images above.
mkdir -p "$prefix/include/tinygltf"
ln -sfn /usr/include/tiny_gltf.h "$prefix/include/tinygltf/tiny_gltf.h"
if [ ! -f "$prefix/lib/libtinygltf.a" ]; then
  printf '#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n' >"$build/lib-build/tinygltf.cpp"
  em++ -O2 -fexceptions -isystem "$prefix/include/tinygltf" -isystem "$prefix/include/json" \
    -isystem "$prefix/include/stb/stb" -c "$build/lib-build/tinygltf.cpp" \
    -o "$build/lib-build/tinygltf.o"
  emar rcs "$prefix/lib/libtinygltf.a" "$build/lib-build/tinygltf.o"
fi
cat >"$prefix/lib/pkgconfig/tinygltf.pc" <<PC
Name: TinyGLTF
Description: glTF loader (Debian's libtinygltf-dev header)
Version: 2.7.0
Libs: -L$prefix/lib -ltinygltf
Cflags: -I$prefix/include/tinygltf -I$prefix/include/json -I$prefix/include/stb/stb
PC
touch "$prefix/.web-libs.done"
