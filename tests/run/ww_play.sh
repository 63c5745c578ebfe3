#!/usr/bin/env bash
# A werewolf game plays itself to its end at six and at ten seats, headless:
# it must leave the table with the village's win recorded.
set -euo pipefail
exe="$1"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
for seats in 6 10; do
    log="$user_dir/ww_$seats.log"
    rc=0
    SANDTIDE_USER_DIR="$user_dir/play_$seats" "$exe" --headless --fixed-fps=60 --ww-play --seats=$seats >"$log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then echo "ww_play at $seats seats exited with $rc"; tail -n 60 "$log"; exit 1; fi
    grep -q "^\[选择\] $seats 人" "$log" || { echo "the $seats-seat table was not chosen"; exit 1; }
    grep -q "^\[PLAY\] werewolf_result=good" "$log" || { echo "no win recorded at $seats seats"; tail -n 40 "$log"; exit 1; }
    grep "^\[PLAY\] 已离开狼人关" "$log"
done
echo "werewolf play ok"
