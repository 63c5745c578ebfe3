#!/usr/bin/env bash
# Two copies of the game on one user folder: while the first runs, the
# second says so in one line and exits 1 without touching a file; with a
# display it says so in a window of its own too. Once the
# first has ended (killed outright here) the folder is free again, and the
# next start clears the unfinished writes a crash left behind.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
exe="$1"
user_dir="$(mktemp -d)"
logs="$(mktemp -d)"
first=""
cleanup() {
    if [ -n "$first" ]; then kill -9 "$first" 2>/dev/null || true; fi
    rm -rf "$user_dir" "$logs"
}
trap cleanup EXIT
fail() { echo "$1"; for f in "$logs"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }
# Names and contents of everything in the folder.
snapshot() { (cd "$user_dir" && find . -print0 | sort -z | xargs -0 -r ls -ld --time-style=+ | awk '{print $1, $5, $NF}' &&
              find . -type f -print0 | sort -z | xargs -0 -r md5sum); }

# The first copy plays in real time until it is ended.
SANDTIDE_USER_DIR="$user_dir" "$exe" --headless --quit-after=300 >"$logs/first.log" 2>&1 &
first=$!
for _ in $(seq 1200); do
    grep -q "\[Main\] services:" "$logs/first.log" && break
    kill -0 "$first" 2>/dev/null || fail "the first copy ended early"
    sleep 0.05
done
grep -q "\[Main\] services:" "$logs/first.log" || fail "the first copy did not start"
before="$(snapshot)"

rc=0
SANDTIDE_USER_DIR="$user_dir" "$exe" --headless --fixed-fps=60 --quit-after=1 >"$logs/second.log" 2>&1 || rc=$?
[ "$rc" -eq 1 ] || fail "the second copy exited with $rc"
[ "$(grep -c "another copy of the game" "$logs/second.log")" -eq 1 ] || fail "the second copy did not say why, once"
! grep -q "\[Main\] services:" "$logs/second.log" || fail "the second copy started its services"
[ "$(snapshot)" = "$before" ] || fail "the second copy changed the folder"

# With a display the second copy says it in a window of its own, drawn with
# the game's reading face (a system message box shows Chinese as boxes on
# some desktops), and exits 1 after a few seconds, still touching nothing.
if command -v Xvfb >/dev/null; then
    shot="$logs/second_copy.png"
    rc=0
    SANDTIDE_USER_DIR="$user_dir" LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 \
        xvfb_run -s "-screen 0 1280x720x24" sh -c '"$@" >"$0" 2>&1; echo $? >"$0.rc"' "$logs/windowed.log" \
        "$exe" --fixed-fps=60 --quit-after=1 --shot=second_copy --out="$shot" || true
    rc="$(cat "$logs/windowed.log.rc" 2>/dev/null || echo none)"
    [ "$rc" = 1 ] || fail "the second copy with a display exited with $rc"
    grep -q "砂潮边境已经在运行" "$logs/windowed.log" || fail "the second copy's words are not in its log"
    [ -f "$shot" ] || fail "the second copy showed no window"
    mkdir -p "$2/screenshots" && cp "$shot" "$2/screenshots/second_copy.png"
    "$2/shot_check" second_copy "$shot" || fail "the second copy's window: $2/screenshots/second_copy.png"
    [ "$(snapshot)" = "$before" ] || fail "the second copy with a display changed the folder"
fi

# Killed outright, mid-write as far as anyone knows: the system frees the folder.
kill -9 "$first"
wait "$first" 2>/dev/null || true
first=""
echo "half a save" >"$user_dir/.save.cfg.tmp-Ab12Cd"
SANDTIDE_USER_DIR="$user_dir" "$exe" --headless --fixed-fps=60 --quit-after=1 >"$logs/third.log" 2>&1 ||
    fail "the copy after the first exited with $?"
grep -q "\[Main\] services:" "$logs/third.log" || fail "the copy after the first did not start"
[ ! -e "$user_dir/.save.cfg.tmp-Ab12Cd" ] || fail "the unfinished write was left"
echo "second copy ok"
