#!/usr/bin/env bash
# Online play on screen, under Xvfb with Mesa's software GL: the lobby as
# the edition ships it (closed), then, with online play opened for the shot
# on the in-process room service, the lobby's list, the room screen from a
# member's side and another member with her name tag in a 3D level, and the
# hints the mouse brings up on the room's start button and a shut room's card.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/take_shot.sh"
shoot_and_check "$exe" "$build" lobby_closed --scene=scenes/Lobby
for shot in lobby_open room_open net_peers room_tips lobby_tips; do
    shoot_and_check "$exe" "$build" "$shot"
done
