#!/usr/bin/env bash
# The harness's screenshot tour under Xvfb with Mesa's software GL: the
# title and every chapter of the story in the game, one shot each into the
# shot folder named by QV_SHOT_DIR, each checked for a drawn scene. The run
# ends itself with 0 only when every shot was written; the verdict is the
# game's own exit status and its last line, whatever the Xvfb wrapper says.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/harness_run.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shots="$build/screenshots/tour"
rm -rf "$shots"
# The folder as a careless caller would write it: the run normalises it.
SHOT_DIR="$shots//./" harness_run "$exe" "$work" tour --shots
expect_line "$work" tour '^\[TOUR\] 拍了'
for stop in title prologue dormhall classroom library mindhub highway werewolf decisionroom playground gate ending; do
    png="$shots/tour_$stop.png"
    [ -f "$png" ] || { echo "no shot of $stop"; grep "^\[" "$work/tour.log"; exit 1; }
    "$build/shot_check" tour_scene "$png" || { echo "the tour's shot of $stop: $png"; exit 1; }
done
grep "^\[TOUR\]" "$work/tour.log"
