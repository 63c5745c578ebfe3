#!/usr/bin/env bash
# The branding pictures: make_branding writes the two splash pictures and the
# four icons into a scratch folder; each has its size and its channels (the
# Android background alone has no alpha).
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
BUILD="$2"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
"$BUILD/make_branding" --out="$OUT"
# PNG header: width and height at bytes 16-23, colour type at byte 25 (6 RGBA, 2 RGB).
check() {
    local file="$OUT/$1" w="$2" h="$3" type="$4" got
    got="$(od -An -tu1 -j16 -N10 "$file" | tr -s ' ' | sed 's/^ //')"
    read -r a b c d e f g h2 _ t <<<"$got"
    local gw=$(( (a << 24) | (b << 16) | (c << 8) | d )) gh=$(( (e << 24) | (f << 16) | (g << 8) | h2 ))
    if [ "$gw" -ne "$w" ] || [ "$gh" -ne "$h" ] || [ "$t" -ne "$type" ]; then
        echo "$1: ${gw}x${gh} type $t, wanted ${w}x${h} type $type"; exit 1
    fi
}
check assets/branding/boot_splash.png 1920 1080 6
check assets/branding/boot_splash_portrait.png 1080 1920 6
check icon.png 512 512 6
check assets/branding/icon_master.png 1024 1024 6
check assets/branding/icon_android_foreground.png 432 432 6
check assets/branding/icon_android_background.png 432 432 2
