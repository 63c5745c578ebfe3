#!/usr/bin/env bash
# The free hands on the weapon range under Xvfb with Mesa's software GL: the
# fists up, a jab at the board, a can lifted to drink with the drink bar, the
# corridor map held over a full item bar, the rule book open in hand, and
# the nearby panel open over the things on the ground; each picture's pixels
# are checked.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in weapon_fists weapon_punch weapon_drink weapon_held weapon_rules weapon_pickup; do
    shoot_and_check "$exe" "$build" "$shot" --scene=scenes/WeaponYard
done
