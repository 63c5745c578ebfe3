#!/usr/bin/env bash
# Starts the game in a real window under Xvfb with Mesa's software GL,
# reaches the title screen, captures it and checks its pixels: the
# blood-moon backdrop, the logo and the start entry, not a blank frame.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
rm -f "$out/title.png"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver is unloaded at exit and its allocations show up as leaks
# from an unknown module; leak checking stays on in the headless tests.
export ASAN_OPTIONS=detect_leaks=0
SANDTIDE_USER_DIR="$user_dir" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$exe" --fixed-fps=60 --quit-after=20 --shot=title --out="$out/title.png" >"$user_dir/run.log" 2>&1 || {
    echo "sandtide exited with $?"; cat "$user_dir/run.log"; exit 1; }
grep -q "\[Main\] shot title" "$user_dir/run.log" || { echo "no shot taken"; cat "$user_dir/run.log"; exit 1; }
"$build/shot_check" title "$out/title.png"
echo "title shot: $out/title.png"
