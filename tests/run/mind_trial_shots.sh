#!/usr/bin/env bash
# Opens the mind trials' hub (with and without the blood-moon door) and each
# of its three trials (the theatre in each of its three acts) in a real window
# under Xvfb with Mesa's software GL, staged into a moment of play, captures
# each and checks its pixels.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
out="$build/screenshots"
mkdir -p "$out"
. "$(dirname "$0")/lib/take_shot.sh"
shots=(mind_hub:MindHub mind_hub_blood:MindHub deep_sea:DeepSea theater_first:Theater theater:Theater theater_last:Theater
       mailboxes:Mailboxes)
for s in "${shots[@]}"; do
    take_shot "$exe" "${s%%:*}" "$out/${s%%:*}.png" --scene="scenes/${s##*:}"
    "$build/shot_check" "${s%%:*}" "$out/${s%%:*}.png"
    echo "${s%%:*}: $out/${s%%:*}.png"
done
