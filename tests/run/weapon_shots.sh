#!/usr/bin/env bash
# Opens the weapon range in a real window under Xvfb with Mesa's software
# GL, staged with the player facing the near board: the rifle held, the
# moment after a shot and half-way through a reload, the butterfly knife
# held and in a blow; captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in weapon_rifle weapon_fire weapon_reload weapon_knife weapon_knife_blow; do
    shoot_and_check "$exe" "$build" "$shot" --scene=scenes/WeaponYard
done
