#!/usr/bin/env bash
# Screenshot run of the maps: the corridor building's folded floor plan in
# its normal reading and turned over, and the endless mode's minimap with a
# player and a handful of zombies, drawn in a real window under Xvfb with
# Mesa's software GL and pixel-checked by the tool itself.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT/map_sheet.png"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1600x1100x24" "$BUILD/widget_sheet" --maps "$OUT/map_sheet.png" --check
test -s "$OUT/map_sheet.png"
echo "map sheet: $OUT/map_sheet.png"
