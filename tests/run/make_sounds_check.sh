#!/usr/bin/env bash
# The sound-file generator: files made anew come out as committed and pass
# the tool's own decode check (a mono one-shot and a stereo loop); a name it
# does not know is an error, not a quiet run that made nothing.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
BUILD="$2"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
for f in sfx_lightoff.mp3 footstep_hurry.mp3; do
    "$BUILD/make_sounds" --out="$OUT" --only="$f"
    cmp "$OUT/$f" "$SRC/assets/audio/$f"
done
set +e
"$BUILD/make_sounds" --out="$OUT" --only=no_such_sound.mp3
rc=$?
set -e
if [ "$rc" -ne 2 ]; then
    echo "make_sounds with an unknown --only name exited $rc, wanted 2"
    exit 1
fi
echo "make_sounds: regenerated files match, unknown name refused"
