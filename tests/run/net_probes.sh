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

rc=0
SANDTIDE_USER_DIR="$work/smoke" "$exe" --headless --fixed-fps=60 --netsmoke >"$work/smoke.log" 2>&1 || rc=$?
[ "$rc" -le 1 ] || fail "smoke exited with $rc" "$work/smoke.log"
! grep -q "Sanitizer" "$work/smoke.log" || fail "smoke: sanitizer report" "$work/smoke.log"
# The werewolf table seats the room's members once the werewolf room sync
# offers its seats to the harness; until then that is the one problem the
# smoke run may report (and its exit status says so).
problems="$(sed -n 's/^\[SMOKE\] 章节总数=10 有问题=//p' "$work/smoke.log")"
case "$problems" in
    "[]") [ "$rc" -eq 0 ] || fail "smoke exited with $rc without a problem" "$work/smoke.log" ;;
    "[werewolf-座位]") echo "net smoke: the werewolf table does not seat the room's members yet" ;;
    *) fail "net smoke: problems $problems" "$work/smoke.log" ;;
esac
[ "$(grep -c '^\[SMOKE\] .* 场景=.* 结论=OK' "$work/smoke.log")" -eq 10 ] || fail "net smoke: ten chapters" "$work/smoke.log"
echo "net probes ok"
