#!/usr/bin/env bash
# Screenshot run of the 3D renderer: a small lit, fogged hall drawn in a real
# window under Xvfb with Mesa's software GL, in the 3D view, in the flat 2D
# view with the dimension effect at full amount, and mid-switch with tearing;
# saved as PNGs and checked by the tool itself.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT"/scene3d_*.png
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1280x720x24" "$BUILD/scene3d_demo" "$OUT" --check
for f in scene3d_3d scene3d_2d scene3d_tear; do test -s "$OUT/$f.png"; done
echo "3D shots: $OUT/scene3d_3d.png $OUT/scene3d_2d.png $OUT/scene3d_tear.png"
