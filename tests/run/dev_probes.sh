#!/usr/bin/env bash
# The harness's probes and checks, headless: the save probe, the art-slot
# probe, the hall probe, the catalogue check, the title's readiness. Each
# exits 0 only when its checks held. A run given no folder keeps out of the
# player's own: it plays in a folder beside it ("sandtide-dev"), and the
# player's folder stays as it was, not even created when it was missing.
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && cat "$2"; exit 1; }
run() {  # run <name> <options…>: the probe in a folder of its own
    local name="$1"; shift
    local rc=0
    SANDTIDE_USER_DIR="$work/$name" "$exe" --headless --fixed-fps=60 "$@" >"$work/$name.log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || fail "$name exited with $rc" "$work/$name.log"
}

run save --saveprobe
grep -q "^\[SAVE\] 章节没被写成 title：true" "$work/save.log" || fail "save probe: chapter" "$work/save.log"
grep -q "^\[SAVE\] 读档后确实停在宿舍层：true" "$work/save.log" || fail "save probe: load" "$work/save.log"

# A real save is kept: backed up as it stood, and put back at the end.
mkdir -p "$work/kept"
printf '[game]\nchapter="classroom"\nscene="scenes/Classroom"\n' >"$work/kept/save.cfg"
cp "$work/kept/save.cfg" "$work/kept.orig"
run kept --saveprobe
cmp -s "$work/kept/save.cfg" "$work/kept.orig" || fail "the real save was not put back" "$work/kept.log"
cmp -s "$work/kept/save.cfg.probe_backup" "$work/kept.orig" || fail "the backup is not the save as it stood"

run art --artslots
grep -q "^\[ART\] 插槽总数 32，命中 " "$work/art.log" || fail "art probe: slots" "$work/art.log"
grep -q "^\[ART\] 渲染路径：第 1 格" "$work/art.log" || fail "art probe: first cutscene" "$work/art.log"
grep -q "^\[ART\] 全部 CG 规格应为 1280x720，头像为 640x640 透明底" "$work/art.log" || fail "art probe: sizes" "$work/art.log"

# The dorm hall's shadow: behind the player at the start, it catches the
# player who turns back and drags them into the punishment run.
run hall --hallprobe
grep -q "^\[HALL\] 回头被抓=true" "$work/hall.log" || fail "hall probe: catch" "$work/hall.log"

run wh --wh-check
grep -q "^\[WHQ\] 结论=OK" "$work/wh.log" || fail "catalogue check" "$work/wh.log"

# No title button takes the player online: the picker's online tab stays,
# and with the switch off it only shows the closed notice. The run fails by
# itself on any finding; the lines say which.
run sp --sp-check
grep -q "^\[验收\] 标题页含「联机」字样的按钮数=0（要 0）" "$work/sp.log" || fail "acceptance: online buttons" "$work/sp.log"
grep -q "^\[验收\] 变量还在吗=false（要 false）" "$work/sp.log" || fail "acceptance: member line" "$work/sp.log"
grep -q "^\[验收\] 联机开关=关" "$work/sp.log" || fail "acceptance: the switch is off" "$work/sp.log"
grep -q "^\[验收\] ===== 完 =====" "$work/sp.log" || fail "acceptance: end line" "$work/sp.log"

# The tv man's model and facing, without a display: both models with their
# clips, and the figure facing the player from 26 m with a moving head.
run anims --shots --anims
grep -q "^\[ANIM\] assets/models/people/tvman/scene.gltf 片段=\[tv_idle" "$work/anims.log" || fail "anims: tv man clips" "$work/anims.log"
grep -q "^\[ANIM\] 电视人朝向 .* 夹角=-\?[0-9]\.[0-9] 度" "$work/anims.log" || fail "anims: facing" "$work/anims.log"
grep -q "^\[ANIM\] 头骨朝向采样 120 帧" "$work/anims.log" || fail "anims: head samples" "$work/anims.log"

run qv55 --shots --qv55
[ "$(grep -c '^\[QV55\]' "$work/qv55.log")" -eq 1 ] || fail "qv55: one line" "$work/qv55.log"

# Without a folder of its own the probe plays beside the player's folder:
# a player's folder is left exactly as it was, a missing one is not made.
home="$work/home"
mkdir -p "$home/.local/share/sandtide"
printf '[game]\nchapter="gate"\n' >"$home/.local/share/sandtide/save.cfg"
find "$home/.local/share/sandtide" -printf '%p %s %T@\n' | sort >"$work/player.before"
rc=0
env -u SANDTIDE_USER_DIR -u XDG_DATA_HOME HOME="$home" "$exe" --headless --fixed-fps=60 --saveprobe >"$work/home.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the probe without a folder exited with $rc" "$work/home.log"
find "$home/.local/share/sandtide" -printf '%p %s %T@\n' | sort >"$work/player.after"
cmp -s "$work/player.before" "$work/player.after" || { diff "$work/player.before" "$work/player.after"; fail "the player's folder was touched"; }
[ -f "$home/.local/share/sandtide-dev/save.cfg" ] || fail "the probe did not play in sandtide-dev" "$work/home.log"
fresh="$work/fresh"
mkdir -p "$fresh"
rc=0
env -u SANDTIDE_USER_DIR XDG_DATA_HOME="$fresh" "$exe" --headless --fixed-fps=60 --wh-check >"$work/fresh.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the check without a folder exited with $rc" "$work/fresh.log"
[ ! -e "$fresh/sandtide" ] || fail "a developer run made the player's folder"
[ -d "$fresh/sandtide-dev" ] || fail "the check did not play in sandtide-dev"

# A scene that is not in the game is refused before anything starts.
rc=0
SANDTIDE_USER_DIR="$work/scene" "$exe" --headless --fixed-fps=60 --quit-after=1 --scene=scenes/../../etc >"$work/scene.log" 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "an unknown --scene was not refused ($rc)" "$work/scene.log"
echo "dev probes ok"
