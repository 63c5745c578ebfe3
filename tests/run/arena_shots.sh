#!/usr/bin/env bash
# The arena in a real window under Xvfb with Mesa's software GL: the car
# park, the frenzy pit and the industrial yard each with a wave held ahead
# of the player, the story's boss fight and the contract's choices at the
# altar; each picture's pixels are checked.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot_and_check "$exe" "$build" arena_parking --scene=scenes/Finale --endless=school
shoot_and_check "$exe" "$build" arena_frenzy --scene=scenes/Finale --endless=hl_frenzy
shoot_and_check "$exe" "$build" arena_yard --scene=scenes/Finale --endless=industrial_yard
shoot_and_check "$exe" "$build" arena_boss --scene=scenes/Finale
shoot_and_check "$exe" "$build" arena_contract --scene=scenes/Finale
