#!/usr/bin/env bash
# Opens the werewolf table (--scene=scenes/Werewolf) in a real window under
# Xvfb with Mesa's software GL, staged into its moments: the table at night,
# the day's vote, the chat box open, the restart box, the table of six (also
# at 960 × 540, the smallest window), the hunter's choice at a full table of
# ten, a named speaker at ten and at six with the seat lit, and the chat box
# with an answer showing; captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in werewolf_night werewolf_day werewolf_chat werewolf_restart werewolf_six werewolf_hunter \
    werewolf_speaker10 werewolf_speaker6 werewolf_reply; do
    take_shot "$exe" "$shot" "$out/$shot.png" --scene=scenes/Werewolf
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "werewolf shot: $out/$shot.png"
done
# The smallest window the game supports: every seat still shows.
take_shot "$exe" werewolf_six "$out/werewolf_six_960.png" --scene=scenes/Werewolf --window-size=960x540
"$build/shot_check" werewolf_six "$out/werewolf_six_960.png"
echo "werewolf shot: $out/werewolf_six_960.png"
