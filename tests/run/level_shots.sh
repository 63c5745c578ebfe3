#!/usr/bin/env bash
# Opens the levels in a real window under Xvfb with Mesa's software GL,
# staged into a moment worth seeing (the punishment run mid-way), captures
# each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
take_shot "$exe" penalty "$out/penalty.png" --scene=scenes/Penalty
"$build/shot_check" penalty "$out/penalty.png"
echo "penalty run: $out/penalty.png"
