#!/usr/bin/env bash
# The sound-file generator: one file made anew comes out as committed and
# passes the tool's own decode check; a name it does not know is an error,
# not a quiet run that made nothing.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
BUILD="$2"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
"$BUILD/make_sounds" --out="$OUT" --only=sfx_lightoff.mp3
cmp "$OUT/sfx_lightoff.mp3" "$SRC/assets/audio/sfx_lightoff.mp3"
set +e
"$BUILD/make_sounds" --out="$OUT" --only=no_such_sound.mp3
rc=$?
set -e
if [ "$rc" -ne 2 ]; then
    echo "make_sounds with an unknown --only name exited $rc, wanted 2"
    exit 1
fi
echo "make_sounds: regenerated file matches, unknown name refused"
