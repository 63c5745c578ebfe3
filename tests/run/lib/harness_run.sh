# Sourced by the harness's runs. harness_run <sandtide> <work dir> <name> <options…>
# starts one developer run in a user folder and a shot folder of its own
# (<work>/<name>/, shots in <work>/<name>/shots or $SHOT_DIR when set) under Xvfb with Mesa's
# software GL, or without a display when the options hold --headless, and
# fails with the run's log unless the game itself ended with 0 after its
# "[HARNESS] 结束：通过" line.
#
# The verdict is the game's own exit status, written from inside the Xvfb
# wrapper, so a server that fails on its way down is not the game's fault.

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=detect_leaks=0

harness_run() {
    local exe="$1" work="$2" name="$3"
    shift 3
    local dir="$work/$name" log="$work/$name.log" rcf="$work/$name.rc" shots="${SHOT_DIR:-$work/$name/shots}"
    mkdir -p "$dir"
    # The standard look, the one a machine with a GPU starts at.
    printf '[video]\nquality=1\n' >"$dir/quality.cfg"
    rm -f "$rcf"
    local headless=0 a
    for a in "$@"; do [ "$a" = "--headless" ] && headless=1; done
    if [ "$headless" -eq 1 ]; then
        local rc=0
        SANDTIDE_USER_DIR="$dir" QV_SHOT_DIR="$shots" "$exe" --fixed-fps=60 "$@" >"$log" 2>&1 || rc=$?
        echo "$rc" >"$rcf"
    else
        SANDTIDE_USER_DIR="$dir" QV_SHOT_DIR="$shots" xvfb_run -s "-screen 0 1280x720x24" \
            sh -c '"$@" >"$0" 2>&1; echo $? >"$0.rc"' "$work/$name.raw" "$exe" --fixed-fps=60 "$@" || true
        mv -f "$work/$name.raw" "$log" 2>/dev/null || : >"$log"
        [ -f "$work/$name.raw.rc" ] && mv -f "$work/$name.raw.rc" "$rcf"
    fi
    if [ ! -f "$rcf" ]; then
        echo "$name: the game never ran (Xvfb did not start?)"; cat "$log"; return 1
    fi
    local rc verdict
    rc="$(cat "$rcf")"
    verdict="$(grep '^\[HARNESS\] 结束：' "$log" | tail -n 1 || true)"
    if [ "$rc" -ne 0 ] || [ "$verdict" != "[HARNESS] 结束：通过" ]; then
        echo "$name exited with $rc after '${verdict:-no verdict}'"; grep -v '^\[Audio\]' "$log" | tail -n 60; return 1
    fi
}

# expect_line <work dir> <name> <extended regex>: the run printed such a line.
expect_line() {
    grep -Eq "$3" "$1/$2.log" || { echo "$2: no line like: $3"; grep '^\[' "$1/$2.log"; return 1; }
}
