#!/usr/bin/env bash
# Opens the older road's levels in a real window under Xvfb with Mesa's
# software GL, staged into a moment worth seeing (the corridor building's
# 3F with the lantern coming, its 4F wing before the plate door, its
# stairwell over the flood; room 302 under the blood moon and, from above,
# with the window's cracks), captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot() { shoot_and_check "$exe" "$build" "$1" --scene="$2"; }
for shot in corridor corridor_4f corridor_stairs; do shoot "$shot" scenes/Corridor; done
for shot in dormnight dormnight_2d; do shoot "$shot" scenes/DormNight; done
