#!/usr/bin/env bash
# Each 3D chapter as its player first sees it, in a real window under Xvfb
# with Mesa's software GL and at the level a first start without a GPU picks
# (the lowest): the intro hurried through, the player where the chapter put
# it. Each picture must show its walkable ground lit enough to run on; so
# must the library's hall with the lantern monster's light flooding it.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
export SHOT_QUALITY=first
for pair in prologue:Prologue dormhall:DormHall classroom:Classroom library:Library highway:Highway \
            decision:DecisionRoom playground:Playground gate:Gate corridor:Corridor dormnight:DormNight; do
    shoot_and_check "$exe" "$build" "start_${pair%%:*}" --scene="scenes/${pair#*:}"
done
# The library's hall with the lantern coming up the aisle, a few metres off.
shoot_and_check "$exe" "$build" library --scene=scenes/Library
