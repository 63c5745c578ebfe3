#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL, binds
# a stand-in level with a toast showing and lets the story director play the
# prologue's opening cutscene, then captures the frame: the cutscene layer
# must lie over all of the overlay, its bands, marks and painting checked.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
take_shot "$exe" cutscene "$out/cutscene.png"
"$build/cg_shots" --verify "$out/cutscene.png" "ch0_typhoon_606:0@1.5"
echo "cutscene shot: $out/cutscene.png"
