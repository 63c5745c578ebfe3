#!/usr/bin/env bash
# The harness's screenshot tour under Xvfb with Mesa's software GL: the
# title and every chapter of the story in the game, one shot each into the
# shot folder named by QV_SHOT_DIR, each checked for a drawn scene. The run
# ends itself with 0 only when every shot was written.
set -euo pipefail
exe="$1"
build="$2"
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=detect_leaks=0
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
shots="$build/screenshots/tour"
rm -rf "$shots"
printf '[video]\nquality=1\n' >"$user_dir/quality.cfg"
rc=0
QV_SHOT_DIR="$shots//./" SANDTIDE_USER_DIR="$user_dir" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$exe" --fixed-fps=60 --shots >"$user_dir/run.log" 2>&1 || rc=$?
if [ "$rc" -ne 0 ]; then echo "the tour exited with $rc"; tail -n 40 "$user_dir/run.log"; exit 1; fi
grep -q "^\[TOUR\] 拍了" "$user_dir/run.log" || { echo "the tour did not finish"; cat "$user_dir/run.log"; exit 1; }
for stop in title prologue dormhall classroom library mindhub highway werewolf decisionroom playground gate ending; do
    png="$shots/tour_$stop.png"
    [ -f "$png" ] || { echo "no shot of $stop"; grep "^\[" "$user_dir/run.log"; exit 1; }
    "$build/shot_check" tour_scene "$png"
done
grep "^\[TOUR\]" "$user_dir/run.log"
