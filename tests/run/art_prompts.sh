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
# The three style texts: phrases (terms) and characters as the list gives them.
shape() {  # shape <line> <separator> → "<phrases> <characters>" (characters as code points)
    local seps chars
    seps="$(printf '%s' "$1" | grep -o -- "$2" | wc -l)"
    chars="$(printf '%s' "$1" | LC_ALL=C.UTF-8 wc -m)"
    echo "$((seps + 1)) $((chars))"
}
[ "$(shape "$(sed -n 5p "$out")" "，")" = "14 94" ] || { echo "the style prefix is not 14 phrases of 94 characters"; exit 1; }
[ "$(shape "$(sed -n 7p "$out")" ", ")" = "14 303" ] || { echo "the English style is not 14 phrases of 303 characters"; exit 1; }
[ "$(shape "$(sed -n 9p "$out")" ", ")" = "12 116" ] || { echo "the negative prompt is not 12 terms of 116 characters"; exit 1; }
prefix="$(sed -n 5p "$out")"
[ "$(grep -c "^提示词: ${prefix}。" "$out")" -eq 24 ] || { echo "a prompt does not start with the style prefix"; exit 1; }
# A folder that is not there is not made: the tool says so and fails.
if "$build/gen_art_prompts" --out="/nonexistent-dir/art.txt" >/dev/null; then echo "no failure on an unwritable path"; exit 1; fi
echo "art prompts ok"
