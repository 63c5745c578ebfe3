#!/usr/bin/env bash
# Screenshot run of the scene builder: a classroom corner of boxes, wood,
# people, signs, a ghost and rain, in the 3D view and in the 2D view with
# the view effect and the view tags; saved as PNGs and checked by the tool.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT"/build_*.png
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1280x720x24" "$BUILD/build_shots" "$OUT" --check
for f in build_3d build_2d; do test -s "$OUT/$f.png"; done
echo "builder shots: $OUT/build_3d.png $OUT/build_2d.png"
