#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL once
# per story shot (a dialogue line with its portrait, a choice, a rule card
# turned to its mirrored back, the rule book, the pause menu), captures each
# and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in dialogue choice rulecard rulebook pause; do
    take_shot "$exe" "$shot" "$out/$shot.png"
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "$shot shot: $out/$shot.png"
done
