#!/usr/bin/env bash
# Opens the fixture level in a real window under Xvfb with Mesa's software
# GL, once in the 3D view and once switched to the flat 2D view with the
# dimension effect, captures each and checks the pixels: lit and fogged in
# 3D, paper and ink with readable floor words in 2D.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for view in 3d 2d; do
    take_shot "$exe" world "$out/world_$view.png" --scene=scenes/TestLevel --view="$view"
    "$build/shot_check" "world_$view" "$out/world_$view.png"
    echo "fixture level $view: $out/world_$view.png"
done
# Before the sign wall in the flat view: its 2D-only texts (the back of the
# mirrored sign, the hidden line) lettered upright, crisp and readable.
take_shot "$exe" world "$out/world_2d_signs.png" --scene=scenes/TestLevel --view=2d --stand=signs
"$build/shot_check" world_2d_signs "$out/world_2d_signs.png"
echo "fixture level 2d, sign wall: $out/world_2d_signs.png"
