#!/usr/bin/env bash
# Level 6 at 1280 x 720 in the browser and in the desktop window, one after the other in one
# run: the page in headless Chromium with SwiftShader (bench/web_bench.js: first frame, fps,
# compressed download, the slowest frame of the load) and the window on Mesa's llvmpipe
# (bench/run_window_bench.sh, its level6WindowFrame fps), printed side by side. It reports; it
# does not judge the goals.
#   bench/run_web_bench.sh [WEB_BUILD_DIR [RELEASE_BUILD_DIR [SECONDS]]]
# (defaults build/web, build/release, 5 s of the page's play). Build both first: web/build.sh and the
# desktop's release build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
web=$(realpath -m "${1:-$here/build/web}")
release=$(realpath -m "${2:-$here/build/release}")
seconds=${3:-5}

echo "-- the page: level 6, 1280x720, headless Chromium on SwiftShader, $seconds s of play"
NODE_PATH="$web/npm/node_modules" node "$here/bench/web_bench.js" "$web/page" "$seconds" |
  tee "$web/web-bench.txt"
echo "-- the window: level 6, 1280x720, llvmpipe on 4 threads, its own 3 s of play"
"$here/bench/run_window_bench.sh" "$release" --benchmark_filter=level6WindowFrame \
  --benchmark_counters_tabular=true | tee "$web/window-bench.txt"

# Side by side: the page's four figures and the window's fps.
figure() { awk -v k="$1" '$1 == k { print $2 }' "$web/web-bench.txt"; }
window_fps=$(awk '/^level6WindowFrame/ { for (i = 1; i <= NF; i++) if ($i ~ /\/s$/) v = $i; sub(/\/s$/, "", v); print v }' \
  "$web/window-bench.txt")
echo
printf '%-34s %10s %s\n' "level 6 at 1280x720" "measured" "goal"
printf '%-34s %10s %s\n' "page fps (SwiftShader)" "$(figure web_fps)" ">= 60"
printf '%-34s %10s %s\n' "page first frame, s" "$(figure web_first_frame_s)" "< 2"
printf '%-34s %10s %s\n' "page's slowest frame (load), ms" "$(figure web_slowest_frame_ms)" ""
printf '%-34s %10s %s\n' "page download, MB compressed" "$(figure web_download_mb)" "< 4"
printf '%-34s %10s %s\n' "page files, MB uncompressed" "$(figure web_files_mb)" ""
printf '%-34s %10s %s\n' "window fps (llvmpipe, 4 threads)" "${window_fps:-?}" ">= 100"
