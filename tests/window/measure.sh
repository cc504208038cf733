#!/usr/bin/env bash
# The window's performance figures under Xvfb:
#   - start to exit of a one-frame windowed run (an upper bound on start to
#     first presented frame), best of five;
#   - peak resident memory over 600 frames of play (/usr/bin/time -v);
#   - the window benchmarks (draw submit CPU, finished frame, whole frame).
# Usage: tests/window/measure.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$build/tumble" --data tests/window/data --scene board --store "$work/store.sqlite" "$@"; }

best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  run --frames 1 >/dev/null 2>&1
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "start to exit, one frame: ${best} ms (best of 5)"

/usr/bin/time -v "$build/tumble" --data tests/window/data --scene board --store "$work/store.sqlite" --frames 600 \
  2>&1 >/dev/null | grep -E "Maximum resident|Elapsed" | sed 's/^\s*/600 frames: /'

"$build/tumble_bench" --benchmark_filter='Window|Renderer' 2>/dev/null | grep -E '^BM_'
