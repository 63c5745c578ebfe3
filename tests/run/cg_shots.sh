#!/usr/bin/env bash
# Screenshot run of the story cutscenes: every frame of every cutscene is
# painted in a real window under Xvfb with Mesa's software GL, as the
# cutscene layer draws it two and a half seconds into the frame, captured to
# PNG and checked by the tool (the dark bands, the progress marks, a painted
# picture between them). Two of them are kept for people to look at:
# the prologue's opening in the rain and the blood moon over the playground.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$BUILD/screenshots/cg"
rm -rf "$OUT"
mkdir -p "$OUT"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver is unloaded at exit and its allocations show up as leaks
# from an unknown module; leak checking stays on in the headless tests.
export ASAN_OPTIONS=detect_leaks=0
xvfb_run -s "-screen 0 1280x720x24" "$BUILD/cg_shots" "$OUT" --all --check
test -s "$OUT/ch0_typhoon_606_00.png"
test -s "$OUT/ch7_playground_bloodmoon_00.png"
test "$(ls "$OUT"/*.png | wc -l)" -eq 24
echo "cutscene shots: $OUT"
