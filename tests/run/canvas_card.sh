#!/usr/bin/env bash
# Screenshot run of the 2D renderer: the canvas test card is drawn in a real
# window under Xvfb with Mesa's software GL, captured to PNG, and its pixels
# checked by the tool itself (shapes, clipping, layers, letterboxing, text).
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT/canvas_card.png"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver is unloaded at exit, so its own allocations show up as leaks
# from an unknown module that no suppression can name; leak checking stays
# on in every test that runs without a GL driver.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1280x720x24" "$BUILD/canvas_demo" "$OUT/canvas_card.png" --check
test -s "$OUT/canvas_card.png"
echo "canvas card: $OUT/canvas_card.png"
