#!/usr/bin/env bash
# Opens the werewolf table (--scene=scenes/Werewolf) in a real window under
# Xvfb with Mesa's software GL, staged into four moments: the table at
# night, the day's vote, the chat box open and the restart box; captures
# each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in werewolf_night werewolf_day werewolf_chat werewolf_restart; do
    take_shot "$exe" "$shot" "$out/$shot.png" --scene=scenes/Werewolf
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "werewolf shot: $out/$shot.png"
done
