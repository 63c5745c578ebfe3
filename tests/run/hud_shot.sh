#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL,
# stages the overlay over a stand-in level (a toast, the hurt edge and
# arrow, the room chat, the game-over panel), captures it and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
take_shot "$exe" hud "$out/hud.png"
"$build/shot_check" hud "$out/hud.png"
echo "hud shot: $out/hud.png"
