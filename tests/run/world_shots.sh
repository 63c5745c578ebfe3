#!/usr/bin/env bash
# Opens the fixture level in a real window under Xvfb with Mesa's software
# GL, once in the 3D view and once switched to the flat 2D view with the
# dimension effect, captures each and checks the pixels: lit and fogged in
# 3D, paper and ink with readable floor words in 2D.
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
for view in 3d 2d; do
    png="$out/world_$view.png"
    rm -f "$png"
    SANDTIDE_USER_DIR="$user_dir" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$exe" --fixed-fps=60 --quit-after=20 --scene=scenes/TestLevel --view="$view" \
        --shot=world --out="$png" >"$user_dir/run_$view.log" 2>&1 || {
        echo "sandtide exited with $?"; cat "$user_dir/run_$view.log"; exit 1; }
    grep -q "\[Main\] shot world" "$user_dir/run_$view.log" || { echo "no shot taken"; cat "$user_dir/run_$view.log"; exit 1; }
    "$build/shot_check" "world_$view" "$png"
    echo "fixture level $view: $png"
done
