#!/usr/bin/env bash
# Opens the library in a real window under Xvfb with Mesa's software GL,
# from the reading floor toward the nearest book with the lantern monster
# beyond it, in 3D and in the flat view; captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in library library_2d; do shoot_and_check "$exe" "$build" "$shot" --scene=scenes/Library; done
