#!/usr/bin/env bash
# The harness's online probes, headless, each in a user folder of its own:
# the smoke run through every chapter a shared story visits, and the probe
# of the pose relay, the room's lines and a left room's clean-up in the dorm
# hall. Both stand in a room of the in-process room service, which only
# these runs start. Each must exit 0 and print its verdicts.
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && cat "$2"; exit 1; }
run() {  # run <name> <options…>
    local name="$1"; shift
    local rc=0
    SANDTIDE_USER_DIR="$work/$name" "$exe" --headless --fixed-fps=60 "$@" >"$work/$name.log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || fail "$name exited with $rc" "$work/$name.log"
}

run probe --netprobe
for verdict in "位置转发自检 通过=true" "同伴位置自检 通过=true" "系统消息自检 通过=true" "退房清理自检 通过=true"; do
    grep -q "^\[NET\] $verdict" "$work/probe.log" || fail "net probe: $verdict" "$work/probe.log"
done

run smoke --netsmoke
grep -q "^\[SMOKE\] 章节总数=10 有问题=\[\]" "$work/smoke.log" || fail "net smoke: a chapter or the werewolf seats" "$work/smoke.log"
grep -q "^\[SMOKE\]   狼人杀座位=.* 结论=OK" "$work/smoke.log" || fail "net smoke: the werewolf table seats the room" "$work/smoke.log"
[ "$(grep -c '^\[SMOKE\] .* 场景=.* 结论=OK' "$work/smoke.log")" -eq 10 ] || fail "net smoke: ten chapters" "$work/smoke.log"
echo "net probes ok"
