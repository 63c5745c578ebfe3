#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL and
# captures the on-screen controls: the rifle's action set in the 3D view and
# in the 2D view over a stand-in level, and the touch layout editor opened
# from the title screen; then checks their pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver is unloaded at exit and its allocations show up as leaks
# from an unknown module; leak checking stays on in the headless tests.
export ASAN_OPTIONS=detect_leaks=0
for shot in controls_3d controls_2d layout_editor; do
    rm -f "$out/$shot.png"
    rm -rf "$user_dir"/*
    SANDTIDE_USER_DIR="$user_dir" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$exe" --fixed-fps=60 --quit-after=20 --shot="$shot" --out="$out/$shot.png" >"$user_dir/run.log" 2>&1 || {
        echo "sandtide exited with $? on $shot"; cat "$user_dir/run.log"; exit 1; }
    grep -q "\[Main\] shot $shot" "$user_dir/run.log" || { echo "no shot taken: $shot"; cat "$user_dir/run.log"; exit 1; }
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "$shot shot: $out/$shot.png"
done
