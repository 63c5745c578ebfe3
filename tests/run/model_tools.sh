#!/usr/bin/env bash
# The model inspection and capture tools on the game's own models: each
# inspection prints what it looks at (and fails on a model it cannot read),
# and the hero picture, the arms' clip pictures, the arms seen from their
# camera bone and the knife's clip second by second are drawn under Xvfb
# into a scratch folder, the hero on pure green.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$2"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
expect() {  # expect <command> <text a line must hold>
    "$BUILD/model_inspect" "$1" >"$OUT/$1.log" 2>&1 || { echo "model_inspect $1 failed"; cat "$OUT/$1.log"; exit 1; }
    grep -qF -- "$2" "$OUT/$1.log" || { echo "model_inspect $1: no line with '$2'"; cat "$OUT/$1.log"; exit 1; }
}
expect check_mod "ROLE hips -> hips"
expect check_mod "CLIPS idle, walk, run, talk"
expect dump_bones "  5hand.L_05"
expect dump_anims "ANIM ArmsRig|guard_idle len=2.0000"
expect dump_aabb "BONE hand.R_05 global origin"
expect inspect_girl "0 hips rest="
expect probe_pepsi "2 nodes total"
expect arms_inspect "hand.L_05 g="
expect knife_inspect "mesh blade box="
if "$BUILD/model_inspect" dump_bones "$OUT/none.gltf" >/dev/null 2>&1; then echo "a missing model passed"; exit 1; fi
rc=0; "$BUILD/model_inspect" no_such_tool >/dev/null 2>&1 || rc=$?
test "$rc" -eq 2

export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
for what in hero_shot arms_preview arms_cam knife_timeline; do
    xvfb_run -s "-screen 0 1280x720x24" "$BUILD/model_capture" "$what" --out-dir="$OUT" >"$OUT/$what.log" 2>&1 \
        || { echo "model_capture $what failed"; cat "$OUT/$what.log"; exit 1; }
done
grep -q "^\[HERO\] saved 960 720" "$OUT/hero_shot.log"
test -s "$OUT/assets/ui/lobby_hero.png"
test "$(grep -c '^ANIM ' "$OUT/arms_preview.log")" -eq "$(ls "$OUT"/tools/arms_[0-9].png | wc -l)"
test -s "$OUT/tools/arms_cam.png"
# One picture and one "T" line for every whole second from 0 to 34.
test "$(grep -c '^T [0-9]*$' "$OUT/knife_timeline.log")" -eq 35
test "$(ls "$OUT"/tools/kt_[0-9][0-9].png | wc -l)" -eq 35
echo "model tools ok"
