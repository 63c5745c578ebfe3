#!/usr/bin/env bash
# The harness's carried-knife run in the endless arena under Xvfb: the knife
# taken out and put away twice, the rifle's 17 rounds kept across every
# switch, no knife laid on the ground while one is carried; both shots
# checked by their pixels (the item bar's lit slot).
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/harness_run.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$build/screenshots/harness_carry"
rm -rf "$out"
mkdir -p "$out"

harness_run "$exe" "$work" carry --shots --carryquick
expect_line "$work" carry '^\[CARRY\] 换刀 weapon=knife melee=true '
expect_line "$work" carry '^\[CARRY\] 带刀时地上不再刷刀 pickup=<null>$'
expect_line "$work" carry '^\[CARRY\] items=\[.*knife:蝴蝶刀'
expect_line "$work" carry '^\[CARRY\] 切回步枪 weapon=m4a1 ammo=17/'
expect_line "$work" carry '^\[CARRY\] 再切回 weapon=m4a1 ammo=17$'
expect_line "$work" carry '^\[CARRY\] rifle fire=true ammo_now=16$'
for shot in carry_knife carry_rifle; do
    cp "$work/carry/shots/$shot.png" "$out/"
    "$build/shot_check" "$shot" "$out/$shot.png"
done
echo "harness carry shots: $out"
