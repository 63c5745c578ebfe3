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
rm -f "$out/cutscene.png"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver is unloaded at exit and its allocations show up as leaks
# from an unknown module; leak checking stays on in the headless tests.
export ASAN_OPTIONS=detect_leaks=0
SANDTIDE_USER_DIR="$user_dir" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$exe" --fixed-fps=60 --quit-after=20 --shot=cutscene --out="$out/cutscene.png" >"$user_dir/run.log" 2>&1 || {
    echo "sandtide exited with $?"; cat "$user_dir/run.log"; exit 1; }
grep -q "\[Main\] shot cutscene" "$user_dir/run.log" || { echo "no shot taken"; cat "$user_dir/run.log"; exit 1; }
LIBGL_ALWAYS_SOFTWARE=1 "$build/cg_shots" --verify "$out/cutscene.png" "ch0_typhoon_606:0@1.5"
echo "cutscene shot: $out/cutscene.png"
