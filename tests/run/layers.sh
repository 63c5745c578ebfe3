#!/usr/bin/env bash
# Includes run one way: a file may include its own folder and the folders
# below it, never one above. The order, lowest first, is
#     engine ← scripts ← scenes ← app ← bench, fuzz ← tools
# (bench/ and fuzz/ stand side by side: neither includes the other) and
# inside scripts/ the folders in the order written at the top of
# docs/HOWTO.md (read from there, so the guide and the check never differ).
# Every include against the order is printed as file:line and fails the run.
# Arguments (as every run gets them, both unused): <sandtide> <build dir>.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

# The scripts/ folders, lowest first: the lines "N. `scripts/<folder>/` …" of
# the guide's first list.
mapfile -t folders < <(sed -n 's/^[0-9]\{1,\}\. `scripts\/\([a-z0-9_]*\)\/`.*/\1/p' docs/HOWTO.md)
if [ "${#folders[@]}" -lt 2 ]; then
    echo "docs/HOWTO.md: the order of the scripts/ folders is missing" >&2
    exit 1
fi
for f in "${folders[@]}"; do
    [ -d "scripts/$f" ] || { echo "docs/HOWTO.md: scripts/$f/ is named but is not a folder" >&2; exit 1; }
done
for d in scripts/*/; do
    d="${d#scripts/}"; d="${d%/}"
    printf '%s\n' "${folders[@]}" | grep -qx "$d" ||
        { echo "scripts/$d/ has no place in the order at the top of docs/HOWTO.md" >&2; exit 1; }
done

# Includes still on the wrong side, each as "<file> <included path>", moved
# one by one; a line here is a debt, never a place for new ones.
still_to_move=$(cat <<'LIST'
LIST
)

find engine scripts scenes app bench fuzz tools -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null |
    LAYER_DEBT="$still_to_move" awk -v order="${folders[*]}" '
        BEGIN {
            n = split(order, f, " ")
            # engine 0, scripts/<k-th folder> 1 + k/100, scenes 2, app 3, bench and fuzz 4, tools 5
            rank["engine"] = 0; rank["scenes"] = 2; rank["app"] = 3; rank["bench"] = 4; rank["fuzz"] = 4; rank["tools"] = 5
            for (i = 1; i <= n; i++) rank["scripts/" f[i]] = 1 + i / 100
            m = split(ENVIRON["LAYER_DEBT"], d, "\n")
            for (i = 1; i <= m; i++) if (d[i] != "") owed[d[i]] = 1
            bad = 0
        }
        function layer(path,    p) {
            split(path, p, "/")
            if (p[1] == "scripts") return (("scripts/" p[2]) in rank) ? rank["scripts/" p[2]] : -1
            return (p[1] in rank) ? rank[p[1]] : -1
        }
        {
            # file:line:#include "path"
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            line = rest; sub(/:.*/, "", line)
            inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
            from = layer(file); to = layer(inc)
            if (to < 0) next  # a header of our own folder named without its path, or a library
            # Two folders of one rank stand side by side: neither includes the other.
            split(file, pf, "/"); split(inc, pi, "/")
            if (to > from || (to == from && pf[1] != pi[1])) {
                if ((file " " inc) in owed) { used[file " " inc] = 1; next }
                printf "%s:%s: includes \"%s\", which %s\n", file, line, inc,
                       (to > from ? "comes later in the order" : "stands beside it in the order")
                bad = 1
            }
        }
        END {
            for (k in owed) if (!(k in used)) { printf "tests/run/layers.sh: \"%s\" is listed as still to move but is gone: strike it\n", k; bad = 1 }
            exit bad
        }'
echo "every include follows the order: engine, scripts (${folders[*]}), scenes, app, bench and fuzz, tools"
