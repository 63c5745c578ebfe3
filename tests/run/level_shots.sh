#!/usr/bin/env bash
# Opens the levels in a real window under Xvfb with Mesa's software GL,
# staged into a moment worth seeing (the punishment run mid-way; room 606
# before and after it turns over, in 3D and in the flat view), captures
# each and checks its pixels. chapter_shots.sh takes the chapters after it.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
shoot() {
    local shot="$1" scene="$2"
    take_shot "$exe" "$shot" "$out/$shot.png" --scene="$scene"
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "$shot: $out/$shot.png"
}
shoot penalty scenes/Penalty
for shot in prologue prologue_2d prologue_turned prologue_turned_2d; do shoot "$shot" scenes/Prologue; done
