#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL once
# per title shot (the character picker, the mode and map picker on its story and endless tabs, the storehouse and the single-game popup),
# captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in title_characters title_picker title_picker_endless title_storehouse title_popup; do
    take_shot "$exe" "$shot" "$out/$shot.png"
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "$shot shot: $out/$shot.png"
done
