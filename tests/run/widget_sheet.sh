#!/usr/bin/env bash
# Screenshot run of the interface's pixel art and status widgets: every
# icon, every portrait in every mood and the doorplate, vitals, boss bar and
# crosshair in several states, drawn in a real window under Xvfb with Mesa's
# software GL, captured to PNG and pixel-checked by the tool itself.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT/widget_sheet.png"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1600x1100x24" "$BUILD/widget_sheet" "$OUT/widget_sheet.png" --check
test -s "$OUT/widget_sheet.png"
echo "widget sheet: $OUT/widget_sheet.png"
