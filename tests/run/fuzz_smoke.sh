#!/usr/bin/env bash
# The fuzz targets (fuzz/) under the sanitisers, each over its own seeds and
# twenty thousand random edits of them from a fixed seed, so a failure repeats:
# nothing may abort, crash or wake a sanitizer. A failing input is kept as
# <build>/fuzz_<name>.crash.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for t in fuzz_gltf_precheck fuzz_picture_decode; do
    if ! "$build/$t" --rounds=20000 --seed=36 --crash="$work/$t.last" >"$work/$t.log" 2>&1; then
        cp "$work/$t.last" "$build/$t.crash" 2>/dev/null || true
        echo "$t failed; its input is in $build/$t.crash"
        tail -n 40 "$work/$t.log"
        exit 1
    fi
    tail -n 1 "$work/$t.log"
done
