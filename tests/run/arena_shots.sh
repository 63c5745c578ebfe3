#!/usr/bin/env bash
# The arena in a real window under Xvfb with Mesa's software GL: the car
# park, the frenzy pit and the industrial yard each with a wave held ahead
# of the player, the story's boss fight and the contract's choices at the
# altar, each picture's pixels checked; then the endless start without a
# window and its refusal of a map that is not in the game.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot_and_check "$exe" "$build" arena_parking --scene=scenes/Finale --endless=school
shoot_and_check "$exe" "$build" arena_parking_2d --scene=scenes/Finale --endless=school
shoot_and_check "$exe" "$build" arena_frenzy --scene=scenes/Finale --endless=hl_frenzy
shoot_and_check "$exe" "$build" arena_yard --scene=scenes/Finale --endless=industrial_yard
shoot_and_check "$exe" "$build" arena_boss --scene=scenes/Finale
shoot_and_check "$exe" "$build" arena_contract --scene=scenes/Finale

# The direct start without a window: --endless alone opens the arena and its
# first wave comes in; a map that is not one of the three is refused.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
SANDTIDE_USER_DIR="$work/run" "$exe" --headless --fixed-fps=60 --quit-after=3 --endless=industrial_yard \
    >"$work/run.log" 2>&1 || { echo "the endless start exited with $?"; cat "$work/run.log"; exit 1; }
grep -q "第 1 波正在进场" "$work/run.log" || { echo "no wave in the endless start"; cat "$work/run.log"; exit 1; }
grep -q "\[EXT\]" "$work/run.log" || { echo "the industrial yard was not built"; cat "$work/run.log"; exit 1; }
rc=0
SANDTIDE_USER_DIR="$work/bad" "$exe" --headless --fixed-fps=60 --quit-after=1 --endless=nowhere >"$work/bad.log" 2>&1 || rc=$?
[ "$rc" -eq 2 ] || { echo "an unknown --endless map was not refused ($rc)"; cat "$work/bad.log"; exit 1; }
echo "endless start ok"
