#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL,
# reaches the title screen, captures it and checks its pixels: the
# blood-moon backdrop, the logo and the login button, not a blank frame.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
take_shot "$exe" title "$out/title.png"
"$build/shot_check" title "$out/title.png"
echo "title shot: $out/title.png"
