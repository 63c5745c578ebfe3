#!/usr/bin/env bash
# Opens the levels in a real window under Xvfb with Mesa's software GL,
# staged into a moment worth seeing (the punishment run mid-way; room 606
# before the power cut, in 3D and in the flat view, and a metre from its
# notice and from its door's plate), captures each and
# checks its pixels. chapter_shots.sh takes the turned room and the
# chapters after it.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot() { shoot_and_check "$exe" "$build" "$1" --scene="$2"; }
shoot penalty scenes/Penalty
for shot in prologue prologue_2d prologue_notice prologue_plate; do shoot "$shot" scenes/Prologue; done
