#!/usr/bin/env bash
# Hostile models in a chapter's model slots: the resource folder is the game's
# own (a tree of links) with three of the files the classroom loads replaced:
# the teacher (people/student_a.fbx) by an FBX whose skin names a vertex its
# mesh does not have (once an abort inside the FBX reader), the rifle by a
# glTF nested 3000 nodes deep (once a stack overflow) and the knife by a glTF
# whose buffer is a FIFO (once a hang). The story plays the classroom by
# itself, headless: each file gives one [Model] line, its builder falls back,
# and the story walks on into the library.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
src="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
game=""
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
log="$work/run.log"
fail() { echo "$1"; grep -v '^\[Audio\]' "$log" | tail -n 60; exit 1; }

res="$work/res"
mkdir -p "$res"
ln -s "$src/shaders" "$res/shaders"
cp -rs "$src/assets" "$res/assets"
swap() {  # swap <kind> <model path under assets/>
    rm -f "$res/$2"
    "$build/hostile_model" "$1" "$res/$2" >/dev/null || { echo "hostile_model $1 failed"; exit 1; }
}
swap fbx_cluster_out_of_range assets/models/people/student_a.fbx
swap deep_chain assets/models/props/m4a1_cs2/scene.gltf
rm -f "$res/assets/models/props/butterfly_knife/scene.bin"
swap fifo_buffer assets/models/props/butterfly_knife/scene.gltf

SANDTIDE_RES_DIR="$res" SANDTIDE_USER_DIR="$work/play" ASAN_OPTIONS=detect_leaks=0 \
    "$exe" --headless --fixed-fps=60 --story-run --from=classroom >"$log" 2>&1 &
game=$!
reached=0
for _ in $(seq 1 600); do
    if grep -q '^\[STORY\] == 关卡 Library|' "$log"; then reached=1; break; fi
    kill -0 "$game" 2>/dev/null || break
    sleep 1
done
if kill -0 "$game" 2>/dev/null; then
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=""
else
    rc=0; wait "$game" || rc=$?; game=""
    [ "$reached" -eq 1 ] || fail "the game ended with $rc before the library"
fi
[ "$reached" -eq 1 ] || fail "the classroom never led on to the library"
grep -q '^\[STORY\] == 关卡 Classroom|' "$log" || fail "the classroom was never played"
for model in people/student_a.fbx props/m4a1_cs2/scene.gltf props/butterfly_knife/scene.gltf; do
    n="$(grep -c "^WARNING: \[Model\] .*$model" "$log" || true)"
    [ "$n" -eq 1 ] || fail "$model: $n [Model] lines, not one"
done
grep -E "^WARNING: \[Model\] .*student_a.fbx.*FBX reader failed" "$log" >/dev/null || fail "the FBX's line gives no reason"
grep -E "^WARNING: \[Model\] .*m4a1_cs2/scene.gltf.*nest deeper than" "$log" >/dev/null || fail "the deep glTF's line gives no reason"
grep -E "^WARNING: \[Model\] .*butterfly_knife/scene.gltf.*not a regular file" "$log" >/dev/null || fail "the FIFO's line gives no reason"
if grep -E "runtime error|ERROR: AddressSanitizer|Assertion" "$log" >/dev/null; then fail "a sanitizer or an assertion spoke"; fi
grep "^WARNING: \[Model\]" "$log"
echo "hostile models: the classroom played on to the library"
