#!/usr/bin/env bash
# The game starts headless with its services, runs five seconds of game time
# at a fixed 60 fps and exits 0, creating its profile in a fresh user folder.
set -euo pipefail
exe="$1"
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
out="$user_dir/run.log"
SANDTIDE_USER_DIR="$user_dir" "$exe" --headless --fixed-fps=60 --quit-after=5 >"$out" 2>&1 || {
    echo "sandtide exited with $?"; cat "$out"; exit 1; }
for service in GameState StoryDirector AudioDirector Quality HUD ModeFX TapTap Net Main; do
    grep -q "\[Main\] services:.*\b$service\b" "$out" || { echo "service $service did not start"; cat "$out"; exit 1; }
done
[ -f "$user_dir/profile.cfg" ] || { echo "profile.cfg was not created"; exit 1; }
echo "headless start ok"
