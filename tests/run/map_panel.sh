#!/usr/bin/env bash
# The corridor's folded floor-plan map over a level, in a real window under
# Xvfb with Mesa's software GL: once as it opens, once turned over; the
# pixels say where the stairs (the exit) are drawn.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in map map_flipped; do
    take_shot "$exe" "$shot" "$out/$shot.png"
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "map panel: $out/$shot.png"
done
