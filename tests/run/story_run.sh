#!/usr/bin/env bash
# The story plays itself from the prologue, headless on a fresh user folder.
# It passes when it reaches an ending, or when it walks up to a chapter that
# is not in the game yet (said plainly, exit 3); a stall, a panel that will
# not close or the time limit fail it. The player's own folder is never
# touched: the run is told its folder.
set -euo pipefail
exe="$1"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
log="$user_dir/story.log"
rc=0
SANDTIDE_USER_DIR="$user_dir/play" "$exe" --headless --fixed-fps=60 --story-run --from=prologue >"$log" 2>&1 || rc=$?
fail() { echo "$1"; tail -n 60 "$log"; exit 1; }
case "$rc" in
    0) grep -q "^\[STORY\] 到达结局" "$log" || fail "exit 0 without reaching an ending" ;;
    3) grep -q "^\[STORY\] 没走到" "$log" || fail "exit 3 without saying where it stopped" ;;
    *) fail "story_run exited with $rc" ;;
esac
# Every chapter it passed through was played, in story order.
for stop in Prologue DormHall Classroom; do
    grep -q "^\[STORY\] == 关卡 $stop|" "$log" || fail "the run never played $stop"
done
[ -f "$user_dir/play/save.cfg" ] || fail "the run saved nothing in its own folder"
grep -E "^\[STORY\] (到达结局|没走到)" "$log"
echo "story run ok: $(grep -c '^\[台词\]' "$log") lines read"
