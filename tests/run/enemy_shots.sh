#!/usr/bin/env bash
# Opens the enemies' fixture levels in a real window under Xvfb with Mesa's
# software GL, staged so the enemies stand in view (the zombie and the tv man
# hurt, with their bars; the lantern monster a few steps ahead), captures
# each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
take_shot "$exe" zombies "$out/zombies.png" --scene=scenes/ZombieYard
"$build/shot_check" zombies "$out/zombies.png"
echo "zombie arena: $out/zombies.png"
take_shot "$exe" monster "$out/monster.png" --scene=scenes/MonsterYard
"$build/shot_check" monster "$out/monster.png"
echo "monster corridor: $out/monster.png"
