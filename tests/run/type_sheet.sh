#!/usr/bin/env bash
# Screenshot run of the type sheet: the display face and the reading face as
# the style kit gives them, drawn in a real window under Xvfb with Mesa's
# software GL, captured to PNG and checked by the tool itself (display lines
# hard-edged on the pixel grid, reading lines smooth).
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT/type_sheet.png"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1280x900x24" "$BUILD/type_sheet" "$OUT/type_sheet.png" --check
test -s "$OUT/type_sheet.png"
echo "type sheet: $OUT/type_sheet.png"
