#!/usr/bin/env bash
# Opens the weapon range in a real window under Xvfb with Mesa's software
# GL, staged for the free hands: the fists in their guard and in a jab,
# lifting a cola, the map held with the item bar full, and the nearby list
# open over the things on the ground; captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in weapon_fists weapon_punch weapon_drink weapon_held weapon_pickup; do
    shoot_and_check "$exe" "$build" "$shot" --scene=scenes/WeaponYard
done
