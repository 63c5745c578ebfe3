# Sourced by the screenshot runs. take_shot <sandtide> <shot> <png> [options…]
# starts the game in a 1280 × 720 Xvfb screen with Mesa's software GL and a
# user folder of its own, lets it take the developer shot and quit, and fails
# with the game's log when it exits badly or took no shot.

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver is unloaded at exit and its allocations show up as leaks
# from an unknown module; leak checking stays on in the headless tests.
export ASAN_OPTIONS=detect_leaks=0

take_shot() {
    local exe="$1" shot="$2" png="$3"
    shift 3
    local user_dir rc=0
    user_dir="$(mktemp -d)"
    # The shots check the standard look, the one a machine with a GPU starts
    # at; on the software rasteriser a first start would pick the smooth one.
    # SHOT_QUALITY=first leaves the choice to the first start (the light is
    # tuned on the level a player without a GPU gets).
    if [ "${SHOT_QUALITY:-1}" != first ]; then
        printf '[video]\nquality=%s\n' "${SHOT_QUALITY:-1}" >"$user_dir/quality.cfg"
    fi
    rm -f "$png"
    # The verdict is the game's own exit status, written from inside the Xvfb
    # wrapper, so a server that fails on its way down is not the game's fault.
    SANDTIDE_USER_DIR="$user_dir" xvfb_run -s "-screen 0 1280x720x24" \
        sh -c '"$@" >"$0" 2>&1; echo $? >"$0.rc"' "$user_dir/run.log" \
        "$exe" --fixed-fps=60 --quit-after=20 --shot="$shot" --out="$png" "$@" >"$user_dir/xvfb.log" 2>&1 || true
    if [ ! -f "$user_dir/run.log.rc" ]; then
        echo "sandtide never ran on $shot (Xvfb did not start?)"; cat "$user_dir/xvfb.log" "$user_dir/run.log" 2>/dev/null
        rm -rf "$user_dir"; return 1
    fi
    rc="$(cat "$user_dir/run.log.rc")"
    if [ "$rc" -ne 0 ]; then
        echo "sandtide exited with $rc on $shot"; cat "$user_dir/run.log"; rm -rf "$user_dir"; return 1
    fi
    # A window that never reached the X server still draws, offscreen: the
    # picture would pass while a player would see nothing.
    if grep -q "no display answered" "$user_dir/run.log"; then
        echo "the game drew $shot offscreen, not in its window"; cat "$user_dir/run.log"; rm -rf "$user_dir"; return 1
    fi
    if ! grep -q "\[Main\] shot $shot" "$user_dir/run.log"; then
        echo "no $shot shot taken"; cat "$user_dir/run.log"; rm -rf "$user_dir"; return 1
    fi
    rm -rf "$user_dir"
}

# shoot_and_check <sandtide> <build dir> <shot> [options…] takes the shot into
# <build dir>/screenshots/<shot>.png and runs its pixel checks.
shoot_and_check() {
    local exe="$1" build="$2" shot="$3"
    shift 3
    mkdir -p "$build/screenshots"
    take_shot "$exe" "$shot" "$build/screenshots/$shot.png" "$@"
    "$build/shot_check" "$shot" "$build/screenshots/$shot.png"
    echo "$shot: $build/screenshots/$shot.png"
}
