#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL once
# per title shot (the menu stage, the account and settings menus, the clear question and the check-in toast),
# captures each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
for shot in title_menu title_account title_settings title_confirm title_checkin; do
    take_shot "$exe" "$shot" "$out/$shot.png"
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "$shot shot: $out/$shot.png"
done
