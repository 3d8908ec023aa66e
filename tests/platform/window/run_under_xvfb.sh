#!/usr/bin/env bash
# Runs a command on a virtual display of its own (Xvfb picks a free display number, so several
# test runs on one machine do not meet) with Mesa's software renderer.
#   run_under_xvfb.sh WIDTHxHEIGHT COMMAND...
set -euo pipefail
size=$1
shift
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$number"' EXIT
# A busy machine can take seconds to start the server: wait on the clock, up to a minute.
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  [ -s "$number" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$number" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$number")"
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
