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
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver is unloaded at exit and its allocations show up as leaks
# from an unknown module; leak checking stays on in the headless tests.
export ASAN_OPTIONS=detect_leaks=0
for shot in dialogue choice rulecard rulebook pause; do
    rm -f "$out/$shot.png"
    user_dir="$(mktemp -d)"
    SANDTIDE_USER_DIR="$user_dir" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$exe" --fixed-fps=60 --quit-after=20 --shot="$shot" --out="$out/$shot.png" >"$user_dir/run.log" 2>&1 || {
        echo "sandtide exited with $? on $shot"; cat "$user_dir/run.log"; rm -rf "$user_dir"; exit 1; }
    grep -q "\[Main\] shot $shot" "$user_dir/run.log" || { echo "no $shot shot taken"; cat "$user_dir/run.log"; rm -rf "$user_dir"; exit 1; }
    rm -rf "$user_dir"
    "$build/shot_check" "$shot" "$out/$shot.png"
    echo "$shot shot: $out/$shot.png"
done
