#!/usr/bin/env bash
# The story plays itself from the prologue to an ending, headless on a fresh
# user folder: every chapter of the road in turn. A stall, a panel that will
# not close, a chapter not in the game (exit 3) or the time limit fail it.
set -euo pipefail
exe="$1"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
log="$user_dir/story.log"
rc=0
SANDTIDE_USER_DIR="$user_dir/play" "$exe" --headless --fixed-fps=60 --story-run --from=prologue >"$log" 2>&1 || rc=$?
fail() { echo "$1"; tail -n 60 "$log"; exit 1; }
[ "$rc" -eq 0 ] || fail "story_run exited with $rc"
grep -q "^\[STORY\] 到达结局" "$log" || fail "exit 0 without reaching an ending"
# Every chapter of the road was played on the way.
for stop in Prologue DormHall Classroom Library MindHub Highway Werewolf DecisionRoom Playground Gate; do
    grep -q "^\[STORY\] == 关卡 $stop|" "$log" || fail "the run never played $stop"
done
[ -f "$user_dir/play/save.cfg" ] || fail "the run saved nothing in its own folder"
grep "^\[STORY\] 到达结局" "$log"
echo "story run ok: $(grep -c '^\[台词\]' "$log") lines read"
