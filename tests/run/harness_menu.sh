#!/usr/bin/env bash
# The harness's walk through the title's menus under Xvfb: each handler it
# presses, a shot of each stop checked by its pixels, the layout on a 16:9
# and a 4:3 window, the character picker
# refusing an old character, the storehouse offering the rifle alone and
# refusing the knife, the fists and an unknown gun.
# Arguments: <sandtide executable> <build dir>.
set -euo pipefail
exe="$1"
build="$2"
. "$(dirname "$0")/lib/harness_run.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$build/screenshots/harness_menu"
rm -rf "$out"
mkdir -p "$out"

harness_run "$exe" "$work" menu --shots --menu
expect_line "$work" menu '^\[CHAR\] panel=true cards=1 current=student_new$'
expect_line "$work" menu '^\[CHAR\] 仓库可选=\[student_new\]'
expect_line "$work" menu '^\[CHAR\] 选旧角色 girl_a 后 selected=student_new'
expect_line "$work" menu '^\[TITLE\] 角色图 student_new 图比='
[ "$(grep -c '^\[TITLE\] 画面.* 出界=0 重叠=0' "$work/menu.log")" -eq 2 ] || { echo "menu: two layout checks"; grep '^\[TITLE\]' "$work/menu.log"; exit 1; }
shots="$work/menu/shots"
for pair in menu_02_ready:menu_ready menu_02a_settings:menu_settings menu_02a_keylayout:menu_keylayout \
    menu_02a_account:menu_account menu_02b_characters:menu_characters menu_02c_character_student_new:menu_ready \
    menu_03_cards:menu_cards menu_03b_mode_selected:menu_mode_endless menu_04_warehouse:menu_storehouse \
    menu_05_warehouse_m4:menu_storehouse menu_06_equipped:menu_storehouse; do
    name="${pair%%:*}"
    [ -f "$shots/$name.png" ] || { echo "no shot $name"; ls "$shots"; exit 1; }
    cp "$shots/$name.png" "$out/"
    "$build/shot_check" "${pair##*:}" "$out/$name.png"
done
[ "$(ls "$shots" | wc -l)" -eq 11 ] || { echo "menu: eleven shots"; ls "$shots"; exit 1; }

# The same walk on a 4:3 window: the figure stands in the middle and every
# button and text of the stage stays on the screen.
harness_run "$exe" "$work" menu43 --window-size=960x720 --shots --menu
[ "$(grep -c '^\[TITLE\] 角色图.* 居中偏移=0\.0[01]' "$work/menu43.log")" -eq 2 ] || { echo "menu 4:3: the figure is not in the middle"; grep '^\[TITLE\]' "$work/menu43.log"; exit 1; }

harness_run "$exe" "$work" wh --shots --whquick
expect_line "$work" wh '^\[WH\] rows=\[m4a1\]（应只有 m4a1） fist_in_list=false knife_in_list=false ak_in_list=false$'
expect_line "$work" wh '^\[WH\] select\(fist\)=false select\(knife\)=false select\(ak47\)=false（三个都应为 false） weapon=m4a1 rifle_id=m4a1$'
cp "$work/wh/shots/wh_only_m4.png" "$out/"
"$build/shot_check" menu_storehouse "$out/wh_only_m4.png"
echo "harness menu shots: $out"
