#!/usr/bin/env bash
# The harness's physics regressions, headless, each in a user folder of its
# own: things dropped in the endless arena come to rest on the floor, the
# zombie's head takes 2.5 times a body shot, a zombie cannot reach a player
# raised 6 m, the free maps' ladders are climbed to the top and back down, each has a
# wall behind it, and the library holds the player everywhere the story
# sends them. Each run exits 0 only when its checks held.
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && tail -n 80 "$2"; exit 1; }
run() {  # run <option>: the run in a folder of its own, exit 0 asked for
    local name="$1"
    local rc=0
    SANDTIDE_USER_DIR="$work/$name" "$exe" --headless --fixed-fps=60 --shots "--$name" >"$work/$name.log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || fail "--$name exited with $rc" "$work/$name.log"
    grep -q "^\[HARNESS\] 结束：通过" "$work/$name.log" || fail "--$name: no passing end line" "$work/$name.log"
}
has() {  # has <run> <line start>…: each line is in the run's log
    local name="$1"; shift
    for want in "$@"; do
        grep -q "^$want" "$work/$name.log" || fail "--$name: no line \"$want\"" "$work/$name.log"
    done
}

run drops
for id in roomcard map cola rules torch ammo knife gun; do
    has drops "\[DROP\] $id 网格数=" "\[DROP\] $id 落地后 离地=0.00 贴地=true"
done

run hsz
has hsz "\[HSZ\] 身高=1.72 头顶y=.* 基础伤害=12 打头掉血=30 打胸掉血=12 打脚掉血=12"

run reach
has reach "\[REACH\] 地面同高：血量 100.0 → " "\[REACH\] 抬高 6 米：血量 100.0 → 100.0（应该不掉）"
grep -q "^\[REACH\] 地面同高：血量 100.0 → 100.0" "$work/reach.log" && fail "--reach: the zombie at the player's side never hit" "$work/reach.log"

run climb
for map in hl_frenzy industrial_yard; do
    [ "$(grep -c "^\[CLIMB\] $map 第.*上到顶=true 站住了=true 下来了=true" "$work/climb.log")" -eq 3 ] ||
        fail "--climb: $map has not three ladders climbed to the top and back down" "$work/climb.log"
done

run ladder
for map in hl_frenzy industrial_yard; do
    has ladder "\[LAD\] $map 梯子数=[1-9]"
    grep -q "^\[LAD\] $map 靠墙 \([0-9]*\)/\1$" "$work/ladder.log" || fail "--ladder: a ladder on $map has no wall behind it" "$work/ladder.log"
done

run fixcheck
has fixcheck "\[FIX\] 图书馆 碰撞体=" "\[FIX\] 图书馆 警戒带 网格=0" "\[FIX\] 图书馆 开门后 铰链转角=-1.3" \
    "\[FIX\] 剧情背包=\[roomcard, roomcard_real, map, rules\] 无尽背包=\[\]" "\[FIX\] 深海 照向它按钮 visible="
for stand in spawn shujian shuchong shuye alcove; do
    has fixcheck "\[FIX\]   站位 $stand y-FLOOR=.* 站在地上=true 没掉穿=true"
done
grep -q "^\[FIX\] 不对" "$work/fixcheck.log" && fail "--fixcheck found a fault" "$work/fixcheck.log"

echo "physics runs ok"
