#!/usr/bin/env bash
# The one-scene screenshot: the ending screen with the hidden ending opened on
# its own under Xvfb, its picture written where --out= says and the ending
# recorded in the developer folder, not in the player's; an unknown scene and
# an unwritable picture fail with nothing written.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
BUILD="$(cd "$2" && pwd)"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver allocations show up as leaks from an unknown module at exit.
export ASAN_OPTIONS=detect_leaks=0
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
export HOME="$HOME_DIR" XDG_DATA_HOME="$HOME_DIR/data"
unset SANDTIDE_USER_DIR
run() { xvfb_run -s "-screen 0 1280x720x24" "$BUILD/shot" --fixed-fps=60 "$@"; }

mkdir -p "$BUILD/screenshots"
PNG="$BUILD/screenshots/shot_ending_hidden.png"
rm -f "$PNG"
run --scene=ending_hidden --wait=1.5 --out="$BUILD/screenshots/../screenshots/shot_ending_hidden.png" >"$HOME_DIR/log" 2>&1 \
    || { cat "$HOME_DIR/log"; exit 1; }
grep -q "^\[SHOT\] $PNG 1280x720$" "$HOME_DIR/log" || { echo "no [SHOT] line"; cat "$HOME_DIR/log"; exit 1; }
"$BUILD/shot_check" ending_hidden "$PNG"
# The ending went into the developer folder; the player's own has no save.
grep -rqs hidden "$XDG_DATA_HOME/sandtide-dev" || { echo "ending not recorded in the dev folder"; exit 1; }
if [ -e "$XDG_DATA_HOME/sandtide" ]; then
    echo "the shot touched the player's own folder"; ls -la "$XDG_DATA_HOME/sandtide"; exit 1
fi

for bad in ending_none ../scenes/Gate ""; do
    if run --scene="$bad" --out="$HOME_DIR/bad.png" >/dev/null 2>"$HOME_DIR/err"; then echo "--scene=$bad opened"; exit 1; fi
    grep -q "找不到场景" "$HOME_DIR/err"
    test ! -e "$HOME_DIR/bad.png"
done
# A plain file where the picture's folder should be: a failed run.
touch "$HOME_DIR/file"
if run --scene=ending --wait=0 --out="$HOME_DIR/file/x.png" >"$HOME_DIR/log" 2>&1; then echo "a failed write passed"; exit 1; fi
grep -q "写不进去" "$HOME_DIR/log"
echo "shot tool: $PNG"
