#!/usr/bin/env bash
# The layout check (--layout-check) at the two screens players use most, side
# by side and without a display: every page of the title, the lobby, every
# chapter and level (3D and the flat view, at the start, before each thing
# there is to use, after the first beat) and every ending, with a toast up and
# with the pause menu open. Each fault is a "[LAYOUT]" line naming both
# parties, and a "[LAYOUT-KEY] <stop>|<kind>|<parties>" line naming it across
# runs and sizes.
#
# It fails on any fault not matched by a line of layout_known.txt (faults
# found and not yet mended: one key or shell pattern a line, for the levels
# where what overlaps depends on where the actors stand or how the cards were
# dealt), and prints the listed ones still seen and the lines nothing matched.
set -euo pipefail
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
known="$here/layout_known.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$here/lib/harness_run.sh"

status=0
harness_run "$exe" "$work" wide --headless --window-size=1280x720 --layout-check >"$work/wide.out" 2>&1 &
wide=$!
harness_run "$exe" "$work" small --headless --window-size=960x540 --layout-check >"$work/small.out" 2>&1 &
small=$!
# The run itself ends 1 when it found any fault; only a run that did not
# finish its tour fails here on its own.
wait "$wide" || true
wait "$small" || true
: >"$work/keys"
for name in wide small; do
    grep '^\[LAYOUT\]' "$work/$name.log" | grep -v '^\[LAYOUT\]     项' || true
    if ! expect_line "$work" "$name" '^\[LAYOUT\] 看了 [0-9]+ 站'; then
        cat "$work/$name.out"
        status=1
    fi
    grep '^\[LAYOUT-KEY\] ' "$work/$name.log" | sed 's/^\[LAYOUT-KEY\] //' >>"$work/keys" || true
done
sort -u "$work/keys" -o "$work/keys"
mapfile -t patterns < <(grep -v '^#' "$known" | grep -v '^$' || true)
new="" still="" gone=""
declare -A used
while IFS= read -r key; do
    [ -z "$key" ] && continue
    hit=""
    for pat in "${patterns[@]}"; do
        # shellcheck disable=SC2053
        if [[ "$key" == $pat ]]; then hit="$pat"; used["$pat"]=1; break; fi
    done
    if [ -n "$hit" ]; then still+="$key"$'\n'; else new+="$key"$'\n'; fi
done <"$work/keys"
for pat in "${patterns[@]}"; do [ -z "${used[$pat]:-}" ] && gone+="$pat"$'\n'; done
[ -n "$still" ] && printf 'layout: known, not yet mended:\n%s' "$still"
[ -n "$gone" ] && printf 'layout: listed but not found this run (mended? take them out of %s):\n%s' "$known" "$gone"
if [ -n "$new" ]; then
    printf 'layout: new faults:\n%s' "$new"
    status=1
fi
exit "$status"
