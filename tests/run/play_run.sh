#!/usr/bin/env bash
# The road played from the prologue to an ending with only a player's
# inputs (keys through the input map, a finger turning the view, clicks on
# what the screen shows), headless on a fresh user folder. Where the story
# run moves the player and calls the chapters' handlers, this one must walk
# there and press the key while the prompt names the thing: a place no
# standing player reaches, a snag it cannot get past or a panel it cannot
# click fails it (its "卡住" line says which).
set -euo pipefail
exe="$1"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
log="$user_dir/play.log"
rc=0
SANDTIDE_USER_DIR="$user_dir/play" "$exe" --headless --fixed-fps=60 --play-run --from=prologue >"$log" 2>&1 || rc=$?
fail() { echo "$1"; grep -v '^\[台词\]' "$log" | tail -n 60; exit 1; }
[ "$rc" -eq 0 ] || fail "play_run exited with $rc"
grep -q "^\[PLAY\] 到达结局" "$log" || fail "exit 0 without reaching an ending"
# Every stop of the road was played on the way, the flat ones too.
for stop in Prologue DormHall Classroom Library MindHub DeepSea Theater Mailboxes Highway Werewolf DecisionRoom Playground Gate; do
    grep -q "^\[PLAY\] == 关卡 $stop|" "$log" || fail "the run never played $stop"
done
# It moved by its own keys: it pressed interact on the things it walked to.
grep -q "^\[PLAY\] 按交互键：「手机／学校通知」" "$log" || fail "the phone was never used"
grep -q "^\[PLAY\] 按交互键：「推门」" "$log" || fail "the gate was never pushed"
[ -f "$user_dir/play/save.cfg" ] || fail "the run saved nothing in its own folder"
grep "^\[PLAY\] 到达结局" "$log"
grep "^\[PLAY\] 绊住" "$log" || true
echo "play run ok: $(grep -c '^\[PLAY\] 按交互键' "$log") presses, $(grep -c '^\[PLAY\] 选：' "$log") clicks"
