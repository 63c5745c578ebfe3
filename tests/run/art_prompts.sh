#!/usr/bin/env bash
# The image-prompt list is made afresh and must equal the one in docs/: 177
# lines, one entry per cutscene frame with a running number across the file
# and the frame's own file name, every prompt on the same style prefix.
set -euo pipefail
build="$2"
src="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$build/gen_art_prompts" --out="$out" | grep -q "：24 格分镜" || { echo "the tool did not write 24 frames"; exit 1; }
diff -u "$src/docs/art-prompts.txt" "$out" || { echo "docs/art-prompts.txt is not what the tool writes: run gen_art_prompts"; exit 1; }
[ "$(wc -l <"$out")" -eq 177 ] || { echo "expected 177 lines, got $(wc -l <"$out")"; exit 1; }
grep -q "^--- \[05\] assets/art/cg/ch0_invert/00.png$" "$out" || { echo "running number and file index disagree"; exit 1; }
grep -q "^--- \[24\] assets/art/cg/end_loop/00.png$" "$out" || { echo "the last entry is not end_loop's"; exit 1; }
[ "$(grep -c '^调色板: [a-z]*    出场: ' "$out")" -eq 24 ] || { echo "a tone line is not four blanks from its cast"; exit 1; }
prefix="$(sed -n 5p "$out")"
[ "$(grep -c "^提示词: ${prefix}。" "$out")" -eq 24 ] || { echo "a prompt does not start with the style prefix"; exit 1; }
# A folder that is not there is not made: the tool says so and fails.
if "$build/gen_art_prompts" --out="/nonexistent-dir/art.txt" >/dev/null; then echo "no failure on an unwritable path"; exit 1; fi
echo "art prompts ok"
