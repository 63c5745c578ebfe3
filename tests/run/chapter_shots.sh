#!/usr/bin/env bash
# Opens the levels in a real window under Xvfb with Mesa's software GL,
# staged into a moment worth seeing (the dorm hall from near its closed
# end, the classroom and its board, each in 3D and in the flat view),
# captures each and checks its pixels.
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
for shot in dormhall dormhall_2d; do shoot "$shot" scenes/DormHall; done
for shot in classroom classroom_2d; do shoot "$shot" scenes/Classroom; done
