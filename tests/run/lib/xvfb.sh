# Sourced by the windowed runs. xvfb_run [-s "<server args>"] <command…> runs
# the command against an Xvfb of its own and returns the command's status.
#
# Not xvfb-run -a: that picks a free display number by looking for lock files
# and then starts the server, so runs started side by side (ctest -j) pick the
# same number; the loser's command can end up on a server where its windows
# are not (seen: a window-name probe on an empty root). Here the server itself
# takes the first free number (-displayfd) and says which one it took.
xvfb_run() {
    local server_args="-screen 0 1280x720x24"
    if [ "${1:-}" = -s ]; then
        server_args="$2"
        shift 2
    fi
    local dir xpid num="" rc=0 waited=0
    dir="$(mktemp -d)"
    # shellcheck disable=SC2086  # the server arguments are words
    # -noreset: a server whose last client leaves would reset, refusing new
    # connections for a moment (a run that probes the display and then opens
    # its window reconnects just then).
    Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$dir/display" 2>"$dir/xvfb.err" &
    xpid=$!
    # A loaded machine starts the server slowly; a minute is plenty.
    while [ "$waited" -lt 600 ]; do
        num="$(tr -dc '0-9' <"$dir/display" 2>/dev/null || true)"
        [ -n "$num" ] && break
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.1
        waited=$((waited + 1))
    done
    if [ -z "$num" ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.err" >&2
        kill "$xpid" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
        rm -rf "$dir"
        return 1
    fi
    DISPLAY=":$num" "$@" || rc=$?
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    rm -rf "$dir"
    return "$rc"
}
