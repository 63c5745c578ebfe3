#!/usr/bin/env bash
# The werewolf table plays itself, headless at a fixed frame rate:
#  - the plain runs at six and at ten seats must leave the table with the
#    village's win recorded (losses are restarted until it comes);
#  - the player dealt every role at ten seats, and each role of the six-seat
#    deck at six, and a blind run, must each play a game to a clean end
#    (whoever wins);
#  - across them the player's own night menus, the hunter's shot, a line
#    typed into the chat box from the speech menu and its answer, an idiot's
#    card shown and a wolf's self-bolt must each come up at least once.
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name, then the options of the run
runs=(
    "plain6 --seats=6"
    "plain10 --seats=10"
    "blind10 --seats=10 --blind"
)
for role in villager wolf seer witch guard hunter idiot; do runs+=("r10_$role --seats=10 --role=$role"); done
for role in villager wolf seer witch; do runs+=("r6_$role --seats=6 --role=$role"); done

play() {
    local name="$1"
    shift
    local rc=0
    SANDTIDE_USER_DIR="$work/$name" "$exe" --headless --fixed-fps=60 --ww-play "$@" >"$work/$name.log" 2>&1 || rc=$?
    echo "$rc" >"$work/$name.rc"
}
export -f play
export exe work
printf '%s\n' "${runs[@]}" | xargs -P 4 -I{} bash -c 'play {}'

fail() { echo "$1"; [ -n "${2:-}" ] && tail -n 50 "$work/$2.log"; exit 1; }
for run in "${runs[@]}"; do
    name="${run%% *}"
    rc="$(cat "$work/$name.rc")"
    [ "$rc" -eq 0 ] || fail "ww_play $run exited with $rc" "$name"
    case "$name" in
        plain*)
            seats="${name#plain}"
            grep -q "^\[选择\] $seats 人" "$work/$name.log" || fail "the $seats-seat table was not chosen" "$name"
            grep -q "^\[PLAY\] werewolf_result=good" "$work/$name.log" || fail "no win recorded at $seats seats" "$name"
            grep "^\[PLAY\] 已离开狼人关" "$work/$name.log" ;;
        r*)
            role="${name#*_}"
            seats="${name%%_*}"; seats="${seats#r}"
            grep -q "^\[选择\] $seats 人" "$work/$name.log" || fail "the $seats-seat table was not chosen for $role" "$name"
            # Every deal of the run gave the player the role asked for.
            deals="$(grep -c '^\[WW\] 身份=' "$work/$name.log" || true)"
            [ "$deals" -ge 1 ] || fail "no deal in the $role run" "$name"
            [ "$(grep -c "^\[WW\] 身份=$role\$" "$work/$name.log" || true)" -eq "$deals" ] || fail "a deal of the $role run gave another role" "$name"
            grep -q "^\[PLAY\] 第 [0-9]* 局结束：werewolf_result=\(good\|lose\)" "$work/$name.log" ||
                fail "the $role game at $seats seats did not end" "$name"
            echo "$role at $seats seats: $(grep '^\[PLAY\] 第 [0-9]* 局结束' "$work/$name.log" | tail -1)" ;;
        blind*)
            grep -q "^\[PLAY\] 第 [0-9]* 局结束：werewolf_result=\(good\|lose\)" "$work/$name.log" || fail "the blind game did not end" "$name"
            echo "blind: $(grep '^\[PLAY\] 第 [0-9]* 局结束' "$work/$name.log" | tail -1)" ;;
    esac
done

# The role's own menus in its runs, and the table's rarer moments somewhere.
need() { grep -q "$2" "$work"/$1.log || fail "never came up: $3"; }
need r10_guard '^\[WW\] 夜里轮到你：guard' "the guard's night menu"
need 'r*_wolf' '^\[WW\] 夜里轮到你：wolf' "the wolves' night menu"
need 'r*_witch' '^\[WW\] 夜里轮到你：witch_' "the witch's night menu"
need 'r*_seer' '^\[WW\] 夜里轮到你：seer' "the seer's night menu"
need r10_hunter '^\[WW\] 猎人开枪：轮到你' "the hunter's shot"
# The chat box opened from the speech menu, and an answer to a typed line.
need r10_villager '^\[PLAY\] 在聊天框说：' "a line typed from the speech menu"
need r10_villager '^\[台词\] [^：]*：「' "an answer to a typed line"
need '*' '^\[WW\] 白痴亮牌：' "an idiot's card shown"
need '*' '^\[WW\] 自爆：' "a wolf's self-bolt"
echo "werewolf play ok"
