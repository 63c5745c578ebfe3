#!/usr/bin/env bash
# Opens the last chapters of the road in a real window under Xvfb with
# Mesa's software GL, staged into a moment worth seeing (the highway toward
# its house, the hexagon of doors, the blood moon over the playground, the
# gate with its plate turned over, each in 3D and in the flat view),
# captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot() { shoot_and_check "$exe" "$build" "$1" --scene="$2"; }
for shot in highway highway_2d; do shoot "$shot" scenes/Highway; done
for shot in decision decision_2d; do shoot "$shot" scenes/DecisionRoom; done
for shot in playground playground_2d; do shoot "$shot" scenes/Playground; done
for shot in gate gate_2d; do shoot "$shot" scenes/Gate; done
