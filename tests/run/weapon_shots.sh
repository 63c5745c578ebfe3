#!/usr/bin/env bash
# The weapon range in a real window under Xvfb with Mesa's software GL: the
# rifle held, firing and half-way through a reload, the butterfly knife held
# and in the middle of a blow; each picture's pixels are checked.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in weapon_rifle weapon_fire weapon_reload weapon_knife weapon_knife_blow; do
    shoot_and_check "$exe" "$build" "$shot" --scene=scenes/WeaponYard
done
