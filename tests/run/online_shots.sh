#!/usr/bin/env bash
# Online play under Xvfb with Mesa's software GL: the closed lobby as this
# edition opens it (--scene=scenes/Lobby), and, with online play opened for
# the shot on the in-process room service, the lobby's list, the room screen
# and the other member's body and name tag in the test yard; checks each.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot_and_check "$exe" "$build" lobby_closed --scene=scenes/Lobby
for shot in lobby_open room_open net_peers; do
    shoot_and_check "$exe" "$build" "$shot"
done
