#!/usr/bin/env bash
# The reach check, headless: every chapter is opened, the floor a standing
# player can walk to is filled in from where the chapter puts him, and every
# interactable must offer its prompt from some spot of it, in the 3D view and
# in the flat view. The run lists each entry that no standing spot reaches
# and then fails.
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rc=0
SANDTIDE_USER_DIR="$work/user" "$exe" --headless --fixed-fps=60 --shots --reach-all >"$work/reach.log" 2>&1 || rc=$?
grep "^\[REACHALL\]" "$work/reach.log" || true
[ "$rc" -eq 0 ] || { echo "--reach-all exited with $rc"; tail -n 40 "$work/reach.log"; exit 1; }
grep -q "^\[HARNESS\] 结束：通过" "$work/reach.log" || { echo "--reach-all: no passing end line"; exit 1; }
# Every chapter of the road was measured, and each found floor to stand on.
for scene in Prologue DormHall Classroom Library Highway DecisionRoom Playground Gate Corridor DormNight Finale; do
    grep -q "^\[REACHALL\] scenes/$scene 站点=[1-9]" "$work/reach.log" || { echo "no standing spots in $scene"; exit 1; }
done
