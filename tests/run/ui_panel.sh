#!/usr/bin/env bash
# Screenshot run of the interface controls: a test panel of every styled
# control (button states, toggles, fields, rich text, a progress bar, round
# boxes, a scroll list, pictures, mirrored and turned text, a second layer)
# drawn through the Gui in a real window under Xvfb with Mesa's software GL,
# captured to PNG and checked at places taken from the controls' layout.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT/ui_panel.png"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1280x720x24" "$BUILD/ui_demo" "$OUT/ui_panel.png" --check
test -s "$OUT/ui_panel.png"
echo "ui panel: $OUT/ui_panel.png"
