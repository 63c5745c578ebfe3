/*
 * Drives the title screen and the endless arena through their development hooks, waits after the
 * actions that need time, and compares the resulting state with what is expected, taking shots on
 * the way. The runs mark the login as done and reach the scene by casting it to its access
 * interface; when that cast fails, they finish as failed at once. After that, a missed expectation
 * or shot clears one ok flag and the run goes on, so a single pass shows every mismatch. The order
 * of steps matters, because each starts from the page, choice or weapon the last one left.
 */
#include "scripts/dev/MenuRuns.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/ui/Control.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/dev/ArenaAccess.h"
#include "scripts/dev/DevChecks.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/TitleAccess.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudEffects.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"

namespace {

const char* tf(bool b) { return b ? "true" : "false"; }

// Reports an expectation that did not hold and clears the pass mark.
void expect(bool& ok, bool held, const std::string& what) {
    // A met expectation prints nothing. A missed one neither returns from the run nor throws, and
    // ok is not set back to true, so one miss decides the final result.
    if (held) return;
    DevReport::say("[HARNESS] 不符：%s", what);
    ok = false;
}

// Returns null after printing the reason, and the caller then has to finish the harness itself.
// The tag only labels the message.
TitleAccess* title_of(DevHarness& h, const char* tag) {
    auto* t = dynamic_cast<TitleAccess*>(h.current_scene());
    if (!t) DevReport::say("[%s] 当前场景不是标题页", std::string(tag));
    return t;
}

}  // namespace

// The two objects are looked up separately, so if one is absent the other is still marked.
void MenuRuns::fake_login() {
    if (TapTap* tap = TapTap::get()) tap->logged_in = true;
    if (GameState* gs = GameState::get()) gs->login_done = true;
}

// --- the title's menus -------------------------------------------------------------------------

eng::Task<> MenuRuns::menu(DevHarness& h) {
    // Comes before the title's login handler is called, so the handler already finds the account
    // and the game state logged in.
    fake_login();
    TitleAccess* title = title_of(h, "TITLE");
    GameState* gs = GameState::get();
    if (!title || !gs) {
        h.finish(DevHarness::FAILED);
        co_return;
    }
    eng::Node* scene = h.current_scene();
    bool ok = true;

    title->dev_login_success(true);
    // Like the other waits in these runs, this lets the page settle before its state is read or a
    // shot is taken.
    co_await eng::wait_always(1.2);
    expect(ok, title->dev_page() == "menu", "登录后应在主菜单页");
    // A shot that fails counts against the run just like a missed expectation, but does not end
    // it.
    if (!co_await h.shot("menu_02_ready")) ok = false;
    if (!co_await h._title_layout_check(scene)) ok = false;

    title->dev_settings_pressed();
    co_await eng::wait_always(0.4);
    if (!co_await h.shot("menu_02a_settings")) ok = false;

    title->dev_key_layout_pressed();
    co_await eng::wait_always(0.5);
    if (!co_await h.shot("menu_02a_keylayout")) ok = false;
    // The key layout editor is closed through the HUD and not through the title, so the check
    // below also covers the title bringing its menu back afterwards.
    if (HUD* hud = HUD::get()) hud->close_layout_editor();
    co_await eng::wait_always(0.4);
    expect(ok, title->dev_menu_stage() && title->dev_menu_stage()->is_visible(), "布局编辑器关掉后主菜单应回来");

    title->dev_account_pressed();
    co_await eng::wait_always(0.4);
    if (!co_await h.shot("menu_02a_account")) ok = false;

    title->dev_account_pressed();
    title->dev_character_pressed();
    co_await eng::wait_always(0.5);
    if (!co_await h.shot("menu_02b_characters")) ok = false;
    // Taken once and used three times: for the number of cards, for the exact comparison and for
    // the loop over the characters.
    const std::vector<std::string> selectable = title->dev_selectable_characters();
    DevReport::say("[CHAR] panel=%s cards=%d current=%s", tf(title->dev_character_panel_shown()),
                   title->dev_character_cards(), gs->selected_character);
    expect(ok, title->dev_character_panel_shown(), "角色面板应打开");
    expect(ok, title->dev_character_cards() == int(selectable.size()), "每个可选角色一张卡");
    DevReport::say("[CHAR] 仓库可选=%s（应只有大学生 student_new）", DevChecks::list(selectable));
    // Compares the whole list, so an extra id fails as surely as a missing one.
    expect(ok, selectable == std::vector<std::string>{"student_new"}, "可选角色应只有 student_new");

    for (const std::string& id : selectable) {
        title->dev_character_chosen(id);
        co_await eng::wait_always(0.5);
        if (!co_await h.shot("menu_02c_character_" + id)) ok = false;
        // Choosing must do both: store the id in the game state and close the panel.
        expect(ok, gs->selected_character == id && !title->dev_character_panel_shown(), "选中 " + id + " 后面板应关上");
        if (!co_await h._title_layout_check(scene, id)) ok = false;
    }

    // Remembers whatever the loop chose last, so the refusal is measured against the real state
    // and not against a fixed id.
    const std::string before = gs->selected_character;
    title->dev_character_chosen("girl_a");
    // Read straight after the call with no wait between, so the refusal has to take effect at
    // once.
    DevReport::say("[CHAR] 选旧角色 girl_a 后 selected=%s（应被拒，还是男生）", gs->selected_character);
    expect(ok, gs->selected_character == before, "girl_a 应被拒");
    // Chooses a valid character again, so the mode and storehouse steps go on from a known
    // selection.
    title->dev_character_chosen("student_new");
    co_await eng::wait_always(0.4);

    title->dev_open_mode_cards();
    co_await eng::wait_always(0.5);
    if (!co_await h.shot("menu_03_cards")) ok = false;
    expect(ok, title->dev_mode_cards_shown(), "模式选择应打开");
    title->dev_card_endless();
    co_await eng::wait_always(0.4);
    if (!co_await h.shot("menu_03b_mode_selected")) ok = false;
    expect(ok, title->dev_mode_tab() == "endless", "选了无尽模式后应停在无尽页");

    title->dev_warehouse_pressed();
    co_await eng::wait_always(0.6);
    if (!co_await h.shot("menu_04_warehouse")) ok = false;
    expect(ok, title->dev_warehouse_shown(), "仓库应打开");
    title->dev_warehouse_select("m4a1");
    co_await eng::wait_always(0.6);
    if (!co_await h.shot("menu_05_warehouse_m4")) ok = false;
    title->dev_warehouse_equip_selected();
    co_await eng::wait_always(0.4);
    if (!co_await h.shot("menu_06_equipped")) ok = false;
    // Selecting a row and equipping it are separate steps; the game state is judged only after the
    // second.
    expect(ok, gs->selected_weapon == "m4a1", "装备后 selected_weapon 应为 m4a1");
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- the storehouse's rows -----------------------------------------------------------------------

eng::Task<> MenuRuns::whquick(DevHarness& h) {
    fake_login();
    TitleAccess* title = title_of(h, "WH");
    GameState* gs = GameState::get();
    if (!title || !gs) {
        h.finish(DevHarness::FAILED);
        co_return;
    }
    title->dev_login_success(true);
    co_await eng::wait_always(1.0);
    title->dev_warehouse_pressed();
    co_await eng::wait_always(0.6);
    // The refusal is tested twice over: first by the rows the storehouse lists, then by asking the
    // game state directly, which does not go through the list.
    const std::vector<std::string> rows = title->dev_warehouse_rows();
    const auto in = [&rows](const char* id) { return std::find(rows.begin(), rows.end(), id) != rows.end(); };
    DevReport::say("[WH] rows=%s（应只有 m4a1） fist_in_list=%s knife_in_list=%s ak_in_list=%s", DevChecks::list(rows),
                   tf(in("fist")), tf(in("knife")), tf(in("ak47")));
    // Copies taken before the attempts. Comparing with them later catches a select_weapon that
    // returns false but has changed the weapon all the same.
    const std::string weapon = gs->selected_weapon, rifle = gs->rifle_id;
    const bool fist = gs->select_weapon("fist");
    const bool knife = gs->select_weapon("knife");
    const bool ak = gs->select_weapon("ak47");
    DevReport::say("[WH] select(fist)=%s select(knife)=%s select(ak47)=%s（三个都应为 false） weapon=%s rifle_id=%s",
                   tf(fist), tf(knife), tf(ak), gs->selected_weapon, gs->rifle_id);
    bool ok = true;
    expect(ok, rows == std::vector<std::string>{"m4a1"}, "仓库应只有 m4a1");
    expect(ok, !fist && !knife && !ak, "三个 select_weapon 都应为 false");
    expect(ok, gs->selected_weapon == weapon && gs->rifle_id == rifle, "被拒后武器应不变");
    if (!co_await h.shot("wh_only_m4")) ok = false;
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- the carried knife in the endless arena ------------------------------------------------------

eng::Task<> MenuRuns::carryquick(DevHarness& h) {
    HUD* hud = HUD::get();
    GameState* gs = GameState::get();
    if (!hud || !gs) {
        h.finish(DevHarness::FAILED);
        co_return;
    }
    hud->dev_auto_dialogue = true;
    fake_login();
    gs->reset_new_game();
    // Set again after reset_new_game, so the run does not depend on whether the reset keeps the
    // login mark that fake_login made.
    gs->login_done = true;
    // The mode and the weapon are set after the reset and before the arena is opened, so they are
    // in place when the scene starts.
    gs->free_mode = true;
    // A melee weapon that select_weapon refuses, set as a stale save could hold it.
    gs->selected_weapon = "knife";
    if (!h.reachable("scenes/Finale", "CARRY")) co_return;
    eng::Node* scene = co_await h.open_scene("scenes/Finale");
    auto* arena = dynamic_cast<ArenaAccess*>(scene);
    if (!arena) {
        DevReport::say("[CARRY] 竞技场没打开");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    hud->fade_rect.clear();
    co_await eng::wait_always(5.0);
    // Any panel that came up during the five seconds is closed before the player is put to work.
    hud->_close_modal();
    FPSPlayer* p = arena->dev_player();
    if (!p) {
        DevReport::say("[CARRY] 竞技场里没有玩家");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    bool ok = true;
    // Looks the weapon up on each call, so every report shows what is in hand at that moment and
    // not what was there at the start.
    const auto weapon_id = [p] { return p->gun_weapon.get_text("id"); };
    // A player without a gun node counts as having no visible gun.
    const auto gun_visible = [p] { return p->gun && p->gun->visible(); };
    DevReport::say("[CARRY] 开局 weapon=%s colas=%d carried_knife=%s gun_visible=%s hp=%d", gs->selected_weapon,
                   gs->colas, tf(gs->carried_knife), tf(gun_visible()), gs->hp);

    // A marked round count. Finding 17 again after each switch shows that the magazine was kept,
    // neither refilled nor emptied.
    p->gun_ammo = 17;
    gs->carried_knife = true;
    p->equip_weapon("knife");
    co_await eng::wait_always(1.2);
    // The result of the knife's stroke is printed but not judged. The stroke also comes before the
    // first switch back, where the rifle must still hold 17.
    const bool knife_fire = p->fire();
    DevReport::say("[CARRY] 换刀 weapon=%s melee=%s fire=%s visible=%s state=%s", weapon_id(), tf(p->is_melee()),
                   tf(knife_fire), tf(gun_visible()), p->_gun_state);
    expect(ok, weapon_id() == "knife" && p->is_melee(), "换刀后手里应是蝴蝶刀");

    // The huge step stands in for a long wait, so the check need not sit through one to see that
    // no knife turns up on the ground while one is carried.
    arena->dev_update_knife(999.0);
    DevReport::say("[CARRY] 带刀时地上不再刷刀 pickup=%s", std::string(arena->dev_knife_on_ground() ? "有" : "<null>"));
    expect(ok, !arena->dev_knife_on_ground(), "带着刀时地上不该再刷刀");

    std::vector<std::string> items;
    for (const eng::Dict& d : hud->_item_list()) items.push_back(d.get_text("id") + ":" + d.get_text("name"));
    DevReport::say("[CARRY] items=%s", DevChecks::list(items));
    if (!co_await h.shot("carry_knife")) ok = false;

    // Emits the HUD's signal instead of calling equip_weapon, so the link from the button to the
    // player is tested too.
    hud->knife_pressed.emit();
    co_await eng::wait_always(1.2);
    DevReport::say("[CARRY] 切回步枪 weapon=%s ammo=%d/%d reserve=%d", weapon_id(), p->gun_ammo, p->gun_mag,
                   p->gun_reserve);
    expect(ok, !p->is_melee() && p->gun_ammo == 17, "切回步枪后弹匣应还是 17 发");
    if (!co_await h.shot("carry_rifle")) ok = false;

    // A second round trip: the count has to survive repeated switching and not just the first
    // return to the rifle.
    hud->knife_pressed.emit();
    co_await eng::wait_always(0.9);
    DevReport::say("[CARRY] 再切刀 weapon=%s", weapon_id());
    expect(ok, weapon_id() == "knife", "再切应是蝴蝶刀");
    hud->knife_pressed.emit();
    co_await eng::wait_always(0.9);
    DevReport::say("[CARRY] 再切回 weapon=%s ammo=%d", weapon_id(), p->gun_ammo);
    expect(ok, !p->is_melee() && p->gun_ammo == 17, "再切回步枪弹匣应还是 17 发");
    const bool rifle_fire = p->fire();
    DevReport::say("[CARRY] rifle fire=%s ammo_now=%d", tf(rifle_fire), p->gun_ammo);
    // One shot from the marked magazine must leave 17 - 1 = 16, which shows that the rifle works
    // again and draws on the kept rounds.
    expect(ok, rifle_fire && p->gun_ammo == 16, "步枪应能开一枪，剩 16 发");
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}
