#!/usr/bin/env bash
# The game's window as window managers read it: the title 砂潮边境 in every
# property one may show (WM_NAME and WM_ICON_NAME as compound text, the
# _NET_WM ones as UTF-8, never UTF-8 bytes passed off as Latin-1), and the
# smallest size the player may drag it to, 960 × 540.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
exe="$1"
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=detect_leaks=0
user_dir="$(mktemp -d)"
trap 'rm -rf "$user_dir"' EXIT
cat >"$user_dir/probe.sh" <<'PROBE'
#!/usr/bin/env bash
set -u
# The game stays up long enough for a probe slowed by a loaded machine; it is
# stopped as soon as its window has been read.
SANDTIDE_USER_DIR="$1" "$2" --fixed-fps=60 --quit-after=120 >"$1/run.log" 2>&1 &
game=$!
props=""
# Until its window is up (a loaded machine starts the game slowly), or it has gone.
while [ "$SECONDS" -lt 400 ]; do
    kill -0 "$game" 2>/dev/null || break
    for w in $(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'); do
        p="$(LC_ALL=C.UTF-8 xprop -id "$w" WM_NAME _NET_WM_NAME WM_ICON_NAME _NET_WM_ICON_NAME WM_NORMAL_HINTS 2>/dev/null)"
        if printf '%s' "$p" | grep -q '_NET_WM_NAME(UTF8_STRING)'; then props="$p"; fi
    done
    # SDL names the window as it makes it; the game writes the names again
    # and sets the smallest size just after, once its GL context is up.
    printf '%s' "$props" | grep -q 'program specified minimum size' && break
    sleep 0.1
done
kill "$game" 2>/dev/null || true
wait "$game" || true
printf '%s\n' "$props"
PROBE
props="$(xvfb_run -s "-screen 0 1280x720x24" bash "$user_dir/probe.sh" "$user_dir" "$exe")"
printf '%s\n' "$props"
fail=0
for want in 'WM_NAME(COMPOUND_TEXT) = "砂潮边境"' '_NET_WM_NAME(UTF8_STRING) = "砂潮边境"' \
            'WM_ICON_NAME(COMPOUND_TEXT) = "砂潮边境"' '_NET_WM_ICON_NAME(UTF8_STRING) = "砂潮边境"' \
            'program specified minimum size: 960 by 540'; do
    if ! printf '%s' "$props" | grep -qF "$want"; then
        echo "missing: $want"
        fail=1
    fi
done
[ "$fail" -eq 0 ] || { cat "$user_dir/run.log"; exit 1; }
echo "window title and minimum size: as every window manager reads them"
