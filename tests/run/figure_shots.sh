#!/usr/bin/env bash
# Screenshot run of the figures: every figure builder standing, walking,
# talking and walking seen from the side, from the game's model files,
# again with no model files (the procedural stand-ins) and with a boss that is
# one static mesh cut into parts, drawn in a real
# window under Xvfb with Mesa's software GL; saved as PNGs and checked by the
# tool itself.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
rm -f "$OUT"/figures_*.png
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1280x720x24" "$BUILD/figure_shots" "$OUT" --check
for row in models fallback parts; do
  for state in stand walk talk side; do test -s "$OUT/figures_${row}_${state}.png"; done
done
echo "figure shots: $OUT/figures_*.png"
