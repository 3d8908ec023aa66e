#!/usr/bin/env bash
# Builds the browser version: web/build.sh [BUILD_DIR [cmake --build arguments]] (default
# build/web). First the Debian libraries for wasm (web/build_libs.sh), then the game with
# emcmake: BUILD_DIR/node/triform.js, the scenario runner for node, and the page in
# BUILD_DIR/page/. `ctest --test-dir BUILD_DIR` then runs the browser build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/web}
shift || true
jobs=${TRIFORM_JOBS:-$(nproc 2>/dev/null || echo 2)}
TRIFORM_JOBS=$jobs web/build_libs.sh "$build"
# Debian's emscripten runs its JavaScript tools on node with Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRIFORM_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" "$@"
