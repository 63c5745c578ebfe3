#!/usr/bin/env bash
# Opens the levels in a real window under Xvfb with Mesa's software GL,
# staged into a moment worth seeing (room 606 where its turn leaves it,
# the dorm hall from near its closed end, the classroom and its board,
# each in 3D and in the flat view),
# captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot() { shoot_and_check "$exe" "$build" "$1" --scene="$2"; }
for shot in prologue_turned prologue_turned_2d; do shoot "$shot" scenes/Prologue; done
for shot in dormhall dormhall_2d; do shoot "$shot" scenes/DormHall; done
for shot in classroom classroom_2d; do shoot "$shot" scenes/Classroom; done
