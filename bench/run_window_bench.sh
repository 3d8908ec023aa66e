#!/usr/bin/env bash
# The window benchmark as it is measured: a virtual display of its own at 1280 x 720 with
# Mesa's llvmpipe on 4 threads. Arguments go to the benchmark program.
#   bench/run_window_bench.sh [BUILD_DIR] [--benchmark_...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-$here/build/release}
[ $# -gt 0 ] && shift
export LP_NUM_THREADS=4
exec "$here/tests/platform/window/run_under_xvfb.sh" 1280x720 "$build/bench/triform_window_bench" "$@"
