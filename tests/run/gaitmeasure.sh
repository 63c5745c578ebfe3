#!/usr/bin/env bash
# The gait measurement on the game's own figures: every model has its clips,
# and every walk and run clip's feet carry the figure forward (the tool
# exits non-zero otherwise).
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
BUILD="$2"
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT
"$BUILD/gaitmeasure" >"$LOG" 2>&1 || { cat "$LOG"; exit 1; }
test "$(grep -c '^\[GAIT\] ====' "$LOG")" -eq 5 || { cat "$LOG"; exit 1; }
test "$(grep -c '原生地速=' "$LOG")" -eq 10 || { cat "$LOG"; exit 1; }
grep '^\[GAIT\]' "$LOG"
