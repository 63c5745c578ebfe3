#!/usr/bin/env bash
# Opens the last chapters of the road in a real window under Xvfb with
# Mesa's software GL, staged into a moment worth seeing (the highway toward
# its house, the hexagon of doors, the blood moon over the playground, the
# gate with its plate turned over, each in 3D and in the flat view; the
# ending screen with each of the four endings),
# captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot() { shoot_and_check "$exe" "$build" "$1" --scene="$2" "${@:3}"; }
for shot in highway highway_2d; do shoot "$shot" scenes/Highway; done
for shot in decision decision_2d; do shoot "$shot" scenes/DecisionRoom; done
for shot in playground playground_2d; do shoot "$shot" scenes/Playground; done
for shot in gate gate_2d; do shoot "$shot" scenes/Gate; done
for ending in dark sacrifice hidden bad; do shoot "ending_$ending" scenes/Ending --ending="$ending"; done
