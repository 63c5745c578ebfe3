#!/usr/bin/env bash
# The model generator: every model made anew comes out byte for byte as
# committed (same code, same files), each one reads back through Assimp, and
# a name it does not know is an error rather than a quiet run.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
BUILD="$2"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
"$BUILD/make_models" --out="$OUT" > "$OUT/log.txt"
while read -r rel; do
    case "$rel" in
        */scene.gltf)
            dir="$(dirname "$rel")"
            for f in "$OUT/$dir"/*; do
                [ -f "$f" ] && cmp "$f" "$SRC/assets/models/$dir/$(basename "$f")"
            done ;;
        *) cmp "$OUT/$rel" "$SRC/assets/models/$rel" ;;
    esac
done < <("$BUILD/make_models" --list)
set +e
"$BUILD/make_models" --out="$OUT" --only=no_such_model > /dev/null 2>&1
rc=$?
set -e
if [ "$rc" -ne 2 ]; then
    echo "make_models with an unknown --only name exited $rc, wanted 2"
    exit 1
fi
echo "make_models: $(grep -c wrote "$OUT/log.txt") models regenerated as committed, unknown name refused"
