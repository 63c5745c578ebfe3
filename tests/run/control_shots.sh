#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL and
# captures the on-screen controls: the rifle's action set in the 3D view and
# in the 2D view over a stand-in level, and the touch layout editor opened
# from the title screen; then checks their pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in controls_3d controls_2d layout_editor; do
    take_shot "$exe" "$shot" "$out/$shot.png"
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "$shot shot: $out/$shot.png"
done
