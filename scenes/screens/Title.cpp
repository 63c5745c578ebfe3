/*
 * Runs the title screen: a login page and a menu page, named by `_page`, with panels stacked over
 * both as children. `ready()` builds them and shows the login page; `_show_page()` switches
 * visibility and ends in `_refresh_state()`, which repaints from the TapTap login and `GameState`.
 * A launcher that finds no login stores its name in `_pending_action` and goes through consent and
 * login, after which `_start_login()` replays it. Story, endless and lobby launches end in
 * `GameState::request_scene()`, with the run's fields set beforehand. Keys go first to the
 * top-most open panel, then to the page.
 */
#include "scenes/screens/Title.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/os/OS.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "scenes/dev/StoryStage.h"
#include "scenes/screens/title/TitleAccountMenu.h"
#include "scenes/screens/title/TitleAgreement.h"
#include "scenes/screens/title/TitleCharacterPanel.h"
#include "scenes/screens/title/TitleConfirm.h"
#include "scenes/screens/title/TitleConsentGate.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleLoginOverlay.h"
#include "scenes/screens/title/TitleLoginPage.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scenes/screens/title/TitleSettingsMenu.h"
#include "scenes/screens/title/TitleWarehouse.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/online/Net.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/TitleWeather.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

Title::Title() : eng::Control("Title") {}

Title::~Title() = default;

// A save whose chapter is "ending" does not count. With such a save "continue" is not preselected,
// and a new game starts over it without the overwrite question.
bool Title::has_continuable_save() {
    const GameState* gs = GameState::get();
    return gs && gs->has_save() && gs->peek_save_chapter() != "ending";
}

void Title::toast(const std::string& text, Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}

// --- the start order ---------------------------------------------------------------------------

void Title::ready() {
    // 1. The shared theme over the whole screen.
    set_theme(UIStyle::theme());
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    mouse_filter = eng::MouseFilter::Ignore;
    // 2. The title state.
    if (GameState* gs = GameState::get()) {
        // These fields are reset on each entry, because `GameState` is reached through a global
        // accessor and may still hold what an earlier run left in it.
        gs->stop_doorplate();
        gs->timer_paused = false;
        gs->ui_blocking = false;
        // `has_continuable_save()` asks `peek_save_chapter()` rather than this field, so writing
        // "title" here does not rule out a continue.
        gs->chapter = "title";
        gs->set_mode(false);
    }
    // 3. No gameplay widget over the title.
    if (HUD* hud = HUD::get()) {
        hud->set_gameplay_visible(false);
        // Opening the editor hides the title's controls but leaves `_page` alone; this signal is
        // what brings the right page back.
        hud->layout_editor_closed.connect(this, [this] { _on_layout_editor_closed(); });
    }
    // 4. The 2D screen effect off at once.
    if (ModeFX* fx = ModeFX::get()) fx->set_2d(false, true);
    // 5. The title's sound mood.
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_dimension(false, false);
        a->set_bloodmoon(false);
        a->set_tension(0.12);
        a->set_heart_bpm(56.0);
        a->play_bgm();
    }
    // 6. The backdrop, covering the screen with its aspect kept, under its scrim.
    _background = make_child<eng::Control>("Background");
    _background->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _background->mouse_filter = eng::MouseFilter::Ignore;
    _background->custom_draw = [](eng::Control& c, eng::Canvas& canvas) {
        const glm::vec2 s = c.size();
        // This fill is what the player sees when `backdrop()` returns no texture. The backdrop is
        // asked for again at each draw, so one that becomes available later appears without a
        // rebuild.
        canvas.draw_rect(eng::Rect2(0, 0, s.x, s.y), UIStyle::INK);
        if (std::shared_ptr<eng::Texture> bg = HudView::backdrop())
            canvas.draw_texture(*bg, HudView::cover_rect({float(bg->width()), float(bg->height())}, s));
    };
    auto* scrim = make_child<eng::ColorRect>(Color(0, 0, 0, 0.46f), "Scrim");
    scrim->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    scrim->mouse_filter = eng::MouseFilter::Ignore;
    // 7. The weather.
    _weather = make_child<TitleWeather>();
    // 8. The pages and panels.
    _build_main();
    // The order of these children matters: a later child lies above an earlier one, and
    // `_key_action()` walks them from the last to the first. Panels opened over others are lifted
    // with `_bring_to_front()`.
    _agreement = add_child(std::make_unique<TitleAgreement>(*this));
    _login_overlay = add_child(std::make_unique<TitleLoginOverlay>());
    _confirm = add_child(std::make_unique<TitleConfirm>(*this));
    _consent_gate = add_child(std::make_unique<TitleConsentGate>(*this));
    _menu_stage = add_child(std::make_unique<TitleMenuStage>(*this));
    _mode_cards = add_child(std::make_unique<TitleModeCards>(*this));
    _warehouse = add_child(std::make_unique<TitleWarehouse>(*this));
    _character_panel = add_child(std::make_unique<TitleCharacterPanel>(*this));
    // 9. The lobby character on the stage, without a toast.
    _apply_character(false);
    // 10. A save to continue makes "continue" the play button's launch.
    if (has_continuable_save()) _selected_mode = "story_continue";
    // 11.
    _refresh_state();
    // Shown first even when a login already stands; the check below then moves on to the menu
    // page.
    _show_page("login");
    // 12, 13.
    if (TapTap* tap = TapTap::get()) {
        tap->login_finished.connect(this, [this](const bool& ok, const std::string& nick, const std::string& err) {
            _on_login_state_changed(ok, nick, err);
        });
        // `true` marks a login that existed before, so the menu opens without the success sound
        // and toast.
        if (tap->logged_in) _on_login_success(true);
    }
    // Developer entry to the key layout: the settings menu's own way in,
    // once the first frame has set the title up.
    if (eng::OS::has_user_arg("--layout-editor")) call_deferred([this] { _on_key_layout_pressed(); });
}

// Runs before the other panels are added in `ready()`, so these controls start out beneath them.
// The account and settings menus are raised when they are opened.
void Title::_build_main() {
    _main_box = add_child(std::make_unique<TitleLoginPage>(*this));
    // The settings button at the top right, on the menu page only.
    _account_chip = make_child<eng::Button>("设置", "AccountChip");
    _account_chip->focus_mode = eng::FocusMode::None;
    _account_chip->add_theme_font_size_override("font_size", 20);
    TitleKit::frames(_account_chip, Color(0.03f, 0.035f, 0.045f, 0.9f), UIStyle::CYAN_DIM, UIStyle::CYAN, UIStyle::CYAN, 2, 8);
    _account_chip->add_theme_color_override("font_color", UIStyle::PAPER);
    _account_chip->set_anchors_and_offsets_preset(eng::LayoutPreset::TopRight);
    // Measured from the top right corner: 84 wide (-108 to -24) and 40 high (22 to 62), leaving 24
    // free at the right edge.
    _account_chip->set_offsets(-108, 22, -24, 62);
    _account_chip->pressed.connect(this, [this] { _on_settings_pressed(); });
    _account_menu = add_child(std::make_unique<TitleAccountMenu>(*this));
    _settings_menu = add_child(std::make_unique<TitleSettingsMenu>(*this));
    _build_footer();
}

void Title::_build_footer() {
    const Color dim(0.45f, 0.43f, 0.38f, 0.9f);
    _login_version = TitleKit::text(this, "砂潮边境 · 原型 v0.1", 16, UIStyle::PAPER_DARK, false);
    _login_version->set_name("Version");
    _login_version->horizontal_alignment = eng::HAlign::Right;
    _login_version->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomRight);
    _login_version->set_offsets(-424, -44, -24, -20);
    // Placeholder text; `_refresh_state()` replaces it with the real number of endings.
    _login_endings = TitleKit::text(this, "结局解锁 0 / 4", 16, UIStyle::PAPER_DARK, false);
    _login_endings->set_name("Endings");
    _login_endings->horizontal_alignment = eng::HAlign::Right;
    _login_endings->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomRight);
    // Stacked on the version line with a gap of 2: this label ends at -46 and the version starts
    // at -44. Changing one means moving the other.
    _login_endings->set_offsets(-424, -70, -24, -46);
    const std::string health = std::string("抵制不良游戏　拒绝盗版游戏　注意自我保护　谨防受骗上当\n") +
                               "适度游戏益脑　沉迷游戏伤身　合理安排时间　享受健康生活　·　" + TapTap::age_rating_text() +
                               "\n角色与怪物模型：砂潮边境美术组（程序化建模，随游戏发布）";
    _login_health = TitleKit::text(this, health, 14, dim, false);
    _login_health->set_name("Health");
    _login_health->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomLeft);
    // The box is 68 high (-86 to -18) and its text is bottom-aligned, so the last line keeps its
    // place and extra lines grow upwards.
    _login_health->set_offsets(24, -86, 760, -18);
    _login_health->vertical_alignment = eng::VAlign::Bottom;
}

void Title::exit_tree() {
    if (AudioDirector* a = AudioDirector::get()) a->stop_bgm(0.0);
}

// --- pages and the state refresh ------------------------------------------------------------------

void Title::_show_page(const std::string& p) {
    _page = p;
    // Each page is shown on an exact match of its name, so an unknown name would hide both.
    const bool login = p == "login";
    const bool menu = p == "menu";
    if (_main_box) _main_box->set_visible(login);
    for (eng::Control* c : {(eng::Control*)_login_version, (eng::Control*)_login_endings, (eng::Control*)_login_health})
        if (c) c->set_visible(login);
    if (_menu_stage) _menu_stage->set_visible(menu);
    if (_account_chip) _account_chip->set_visible(menu);
    // The menu page's own panels must not stay open over the login page, for example when
    // `_on_login_state_changed()` sends the player back after the login lapsed.
    if (!menu) {
        if (_account_menu) _account_menu->hide();
        if (_settings_menu) _settings_menu->hide();
        if (_mode_cards) _mode_cards->_close_mode_cards();
        if (_warehouse) _warehouse->hide();
    } else {
        _refresh_menu();
    }
    // Has to follow the visibility changes above, because `_refresh_state()` refreshes the menu
    // only if `_menu_stage` is visible.
    _refresh_state();
}

void Title::_refresh_state() {
    const TapTap* tap = TapTap::get();
    const bool logged_in = tap && tap->logged_in;
    const bool continuable = has_continuable_save();
    const GameState* gs = GameState::get();
    const int endings = gs ? int(gs->endings.size()) : 0;
    if (_login_endings) _login_endings->set_text(eng::format("结局解锁 %d / 4", endings));
    if (_main_box && _main_box->_tap_btn)
        _main_box->_tap_btn->set_text(logged_in ? TitleLoginPage::ENTER_TEXT : TitleLoginPage::LOGIN_TEXT);
    if (_account_chip) _account_chip->set_text("设置");
    if (_account_menu) _account_menu->refresh(logged_in, continuable);
    // `rfind` with position 0 can match only at the start, so this is a prefix test: a status
    // beginning with "请先" is dropped once logged in, while "存档已清空。" stays.
    if (logged_in && status_text().rfind("请先", 0) == 0) set_status("");
    if (_menu_stage && _menu_stage->is_visible()) _refresh_menu();
    // The avatar once the frame is through, however many refreshes it saw.
    if (!_avatar_queued) {
        _avatar_queued = true;
        call_deferred([this] {
            // Cleared before the load, so a refresh raised while loading can queue another one.
            _avatar_queued = false;
            _load_tap_avatar();
        });
    }
}

// The label belongs to the login page, so text set while the menu is showing is not seen there;
// messages for the menu page need a toast.
void Title::set_status(const std::string& text) {
    if (_main_box && _main_box->_status) _main_box->_status->set_text(text);
}

const std::string& Title::status_text() const {
    // The function returns a reference, so the empty fallback has to outlive the call.
    static const std::string none;
    return _main_box && _main_box->_status ? _main_box->_status->text() : none;
}

// --- the store login --------------------------------------------------------------------------------

void Title::_on_tap_pressed() {
    // One button, three outcomes: an existing login opens the menu, missing consent opens the
    // consent gate, and otherwise the login starts. `_pending_action` is left untouched, so a
    // launch waiting for the login survives the detour through the gate.
    const TapTap* tap = TapTap::get();
    if (tap && tap->logged_in) {
        _show_page("menu");
        return;
    }
    if (!_agreed) {
        if (_consent_gate) _consent_gate->open();
        return;
    }
    _start_login();
}

// Reached from the agreement panel by Enter as well. `_agreed` is set before the refresh so that
// whatever reads it there already sees the consent.
void Title::_on_agree() {
    _agreed = true;
    if (_main_box) _main_box->_refresh_consent();
    if (_agreement) _agreement->close();
    _start_login();
}

// The outcome is read from `logged_in` after both steps have finished, not from what the awaited
// calls return. Without a `TapTap` instance it is a failure.
eng::Task<bool> Title::_do_login() {
    TapTap* tap = TapTap::get();
    if (!tap) co_return false;
    co_await tap->load_sdk();
    co_await tap->login();
    co_return tap->logged_in;
}

// `_on_tap_pressed()` and `_on_agree()` drop the returned task, so the outcome reaches the rest of
// the title through the overlay, `_on_login_success()` and the replayed launch, not through a
// return value.
eng::Task<> Title::_start_login() {
    TapTap* tap = TapTap::get();
    if (tap && tap->logged_in) {
        _on_login_success(true);
        co_return;
    }
    // The flag stays set until the overlay has been hidden again, including the time its result is
    // held on screen, so a second press cannot start a parallel login. Each path past this point
    // must clear it.
    if (_login_running) co_return;
    _login_running = true;
    AudioDirector::sfx("blip");
    if (_agreement) _agreement->close();
    // On top, the overlay is the first layer `_key_action()` meets, which makes it swallow Enter
    // and Escape while the login runs.
    _bring_to_front(_login_overlay);
    _login_overlay->show();
    _login_overlay->set_texts("正在加载 TapTap SDK…", "登录后将进行实名认证与防沉迷校验");
    const bool ok = co_await _do_login();
    if (!ok) {
        const std::string err = tap ? tap->last_error : std::string();
        _login_overlay->set_texts("登录未完成", err.empty() ? "请检查网络后重试。桌面端会使用本地模拟登录。" : err);
        // A failed login drops the waiting launch; otherwise a later, unrelated login would
        // suddenly start a game.
        _pending_action.clear();
        co_await eng::wait(FAIL_HOLD);
        _login_overlay->hide();
        _login_running = false;
        co_return;
    }
    _login_overlay->set_texts("实名认证通过 · 防沉迷校验完成", tap && tap->simulated
                                                                      ? "桌面端为本地模拟登录；Android 正式包由 TapTap SDK 校验。"
                                                                      : "祝你活着离开砂潮边境。");
    co_await eng::wait(SUCCESS_HOLD);
    _login_overlay->hide();
    _login_running = false;
    _on_login_success(false);
    if (_pending_action.empty()) co_return;
    // Copied and cleared before the replay, because the launcher may store a new pending action if
    // the login is gone again by then; clearing afterwards would erase it.
    const std::string action = _pending_action;
    _pending_action.clear();
    co_await eng::wait(REPLAY_DELAY);
    // "start" runs whatever mode is selected. "free", stored by `_launch_endless()`, does not
    // enter the arena directly: `_on_free_pressed()` reopens the mode cards with endless selected.
    if (action == "start") _on_start_pressed();
    else if (action == "continue") _on_continue_pressed();
    else if (action == "free") _on_free_pressed();
    else if (action == "multi") _on_multi_pressed();
}

void Title::_on_login_success(bool already) {
    _show_page("menu");
    set_status("");
    if (!already) {
        AudioDirector::sfx("fragment", -4.0);
        toast("TapTap 登录成功 · 防沉迷验证通过", UIStyle::CYAN);
    }
}

void Title::_on_login_state_changed(bool success, const std::string&, const std::string& error) {
    // While the overlay is up, `_start_login()` is handling the result itself; acting on the
    // signal too would switch the page under the overlay and skip the hold time.
    if (_login_overlay && _login_overlay->is_visible()) return;
    if (success) {
        if (_page != "menu") _on_login_success(true);
        else _refresh_state();
        return;
    }
    const TapTap* tap = TapTap::get();
    // A failure matters here only when no login stands and the menu is open. On the login page the
    // status text is left as it is.
    if ((!tap || !tap->logged_in) && _page == "menu") {
        _show_page("login");
        set_status(error.empty() ? std::string("登录状态已失效，请重新登录。") : error);
    }
}

// --- launchers ---------------------------------------------------------------------------------------

void Title::_on_start_pressed() {
    const TapTap* tap = TapTap::get();
    if (!tap || !tap->logged_in) {
        // The name stored here must match one of the branches at the end of `_start_login()`, or
        // the launch is silently lost after the login.
        _pending_action = "start";
        set_status(LOGIN_FIRST);
        _on_tap_pressed();
        return;
    }
    _launch_selected_mode();
}

// For example, "story_continue" loads the save and "endless" opens the mode cards. Any other value
// means a new story, which asks first if a continuable save would be overwritten and otherwise
// starts at once.
void Title::_launch_selected_mode() {
    if (_selected_mode == "story_continue") {
        _on_continue_pressed();
    } else if (_selected_mode == "endless") {
        _on_free_pressed();
    } else if (has_continuable_save()) {
        _show_confirm(TitleModeCards::OVERWRITE_TEXT, [this] { _do_new_game(); });
    } else {
        _do_new_game();
    }
}

void Title::_do_new_game() {
    GameState* gs = GameState::get();
    if (!gs) return;
    // Erases the save for good, so callers must have asked the player beforehand when a
    // continuable one exists. The chapter and checkpoint are written after the reset so that it
    // cannot undo them.
    gs->clear_save();
    gs->reset_new_game();
    gs->free_mode = false;
    gs->chapter = "prologue";
    gs->set_checkpoint("scenes/Prologue", "start");
    gs->request_scene("scenes/Prologue", ScenePayload{{"loading", "剧情模式 · 新游戏"}});
}

void Title::_on_continue_pressed() {
    const TapTap* tap = TapTap::get();
    if (!tap || !tap->logged_in) {
        _pending_action = "continue";
        set_status(LOGIN_FIRST);
        _on_tap_pressed();
        return;
    }
    GameState* gs = GameState::get();
    if (!gs) return;
    if (!gs->load_game()) {
        // The status line is not on the menu page: the player hears it as a toast.
        set_status("存档读取失败。");
        toast("存档读取失败。", UIStyle::BLOOD);
        return;
    }
    // Clears what an earlier endless launch may have set, since `_launch_endless()` turns this
    // flag on.
    gs->free_mode = false;
    std::string target = gs->checkpoint.scene;
    // The saved scene is used only if it is still registered. Otherwise the chapter decides, and
    // if that maps to no scene either, the prologue opens.
    if (target.empty() || !SceneRegistry::has(target)) {
        target = GameState::scene_of_chapter(gs->chapter);
        if (target.empty()) target = "scenes/Prologue";
    }
    // Written with "start" even when the saved scene is kept, so of the saved checkpoint only the
    // scene carries over.
    gs->set_checkpoint(target, "start");
    gs->request_scene(target, ScenePayload{{"continue", true}, {"loading", "剧情模式 · 继续游戏"}});
}

void Title::_on_free_pressed() {
    // Only selects the mode and opens the cards; the arena itself is requested by
    // `_launch_endless()`.
    _selected_mode = "endless";
    _open_mode_cards();
}

void Title::_launch_endless() {
    const TapTap* tap = TapTap::get();
    if (!tap || !tap->logged_in) {
        _pending_action = "free";
        set_status(LOGIN_FIRST);
        _on_tap_pressed();
        return;
    }
    GameState* gs = GameState::get();
    if (!gs) return;
    // The arena plays the map already stored in selected_map; an endless run
    // never writes the story's save, so the story waits as it was.
    gs->free_mode = true;
    gs->request_scene("scenes/Finale", ScenePayload{{"loading", "无尽模式"}});
}

void Title::_on_multi_pressed() {
    // Tested before the login, so nobody is sent through a login for a mode that is closed.
    if (!Net::is_open()) {
        AudioDirector::sfx("click", -8.0);
        set_status(Net::CLOSED_TEXT);
        toast(Net::CLOSED_TEXT, UIStyle::PAPER_DIM);
        return;
    }
    const TapTap* tap = TapTap::get();
    if (!tap || !tap->logged_in) {
        _pending_action = "multi";
        set_status("多人联机需要先登录 TapTap。");
        _on_tap_pressed();
        return;
    }
    if (GameState* gs = GameState::get()) gs->request_scene("scenes/Lobby", ScenePayload{{"loading", "联机大厅"}});
}

// --- shared ------------------------------------------------------------------------------------------------

void Title::_bring_to_front(eng::Control* c) {
    if (!c || c->parent() != this) return;
    // The last index is the count minus one because `c` is itself among the children: with 12
    // children it moves to 11. This changes both what lies on top and which layer answers keys
    // first.
    move_child(c, int(children().size()) - 1);
}

void Title::_place_title(glm::vec2 main_off, glm::vec2 ghost_off) {
    if (_main_box) _main_box->place_logo(main_off, ghost_off);
}

// --- what the panels own, reached through the title ----------------------------------------------------------

void Title::_on_settings_pressed() {
    AudioDirector::sfx("click", -12.0);
    // The settings and account menus exclude each other: opening either one hides the other, and
    // pressing the same button again closes it.
    if (_account_menu) _account_menu->hide();
    if (!_settings_menu) return;
    if (_settings_menu->is_visible()) {
        _settings_menu->hide();
        return;
    }
    _settings_menu->refresh_captions();
    _bring_to_front(_settings_menu);
    _settings_menu->show();
}

void Title::_on_account_pressed() {
    AudioDirector::sfx("click", -12.0);
    if (_settings_menu) _settings_menu->hide();
    if (!_account_menu) return;
    if (_account_menu->is_visible()) {
        _account_menu->hide();
        return;
    }
    _bring_to_front(_account_menu);
    _account_menu->show();
}

// Hides the controls directly instead of calling `_show_page()`, so `_page` still names the page
// that `_on_layout_editor_closed()` must restore.
void Title::_on_key_layout_pressed() {
    AudioDirector::sfx("click", -12.0);
    // The editor lays the buttons over the bare backdrop: neither page
    // stays under them, whichever the editor was opened from.
    for (eng::Control* c : {(eng::Control*)_settings_menu, (eng::Control*)_menu_stage, (eng::Control*)_account_chip,
                            (eng::Control*)_account_menu, (eng::Control*)_main_box, (eng::Control*)_login_version,
                            (eng::Control*)_login_endings, (eng::Control*)_login_health})
        if (c) c->hide();
    if (HUD* hud = HUD::get()) hud->open_layout_editor_from_title();
}

void Title::_on_layout_editor_closed() {
    // Restores only what belongs to the current page; the settings and account menus stay closed.
    // A control added to the hiding list above needs its counterpart here.
    const bool menu = _page == "menu", login = _page == "login";
    if (_menu_stage) _menu_stage->set_visible(menu);
    if (_account_chip) _account_chip->set_visible(menu);
    for (eng::Control* c : {(eng::Control*)_main_box, (eng::Control*)_login_version, (eng::Control*)_login_endings,
                            (eng::Control*)_login_health})
        if (c) c->set_visible(login);
}

void Title::_show_confirm(const std::string& text, std::function<void()> action) {
    if (_confirm) _confirm->ask(text, std::move(action));
}

void Title::_on_clear_save() {
    _show_confirm("清空存档后，收集的规则、碎片与结局解锁都会消失。确定吗？", [this] {
        // The save, what memory holds of the run, the endings, and what the
        // next login would pull back: a cleared save never returns.
        if (GameState* gs = GameState::get()) gs->clear_progress();
        if (TapTap* tap = TapTap::get()) tap->delete_simulated_cloud();
        // Comes after the clearing so that the endings count and the account menu reflect the
        // emptied state.
        _refresh_state();
        if (_mode_cards) _mode_cards->_refresh_selected_mode_card();
        set_status("存档已清空。");
        toast("存档已清空。", UIStyle::CYAN);
    });
}

void Title::_refresh_menu() {
    if (_menu_stage) _menu_stage->_refresh_menu();
}

void Title::_load_tap_avatar() {
    if (_menu_stage) _menu_stage->_load_tap_avatar();
}

void Title::_apply_character(bool notify) {
    if (!_menu_stage || !_menu_stage->_hero_tex) return;
    GameState* gs = GameState::get();
    const TitleCharacterPanel::CharacterRow* row =
        TitleCharacterPanel::_character_by_id(gs ? gs->selected_character : std::string());
    // An empty or unknown id falls back to "student_new", which is also stored so that later
    // lookups agree. That row must exist in the character table, as `row` is used below without
    // another check.
    if (!row) {
        if (gs) gs->selected_character = "student_new";
        row = TitleCharacterPanel::_character_by_id("student_new");
    }
    _menu_stage->set_hero_picture(row->hero);
    _menu_stage->_layout_hero();
    if (_menu_stage->_menu_character_label) _menu_stage->_menu_character_label->set_text(eng::format("角色：%s", row->name));
    if (_character_panel) _character_panel->_refresh_character_cards();
    if (notify) toast(eng::format("大厅角色已切换：%s", row->name), UIStyle::GOLD);
}

void Title::_on_character_pressed() {
    if (_character_panel) _character_panel->_on_character_pressed();
}

void Title::_on_character_chosen(const std::string& id) {
    if (_character_panel) _character_panel->_on_character_chosen(id);
}

void Title::_on_checkin_pressed() {
    GameState* gs = GameState::get();
    // A gain of 0 means nothing was granted, and it selects the "already checked in" message.
    const int gain = gs ? gs->check_in() : 0;
    if (gain > 0) {
        AudioDirector::sfx("fragment", -4.0);
        toast(eng::format("签到成功 · 金币 +%d", gain), UIStyle::GOLD);
    } else {
        AudioDirector::sfx("click", -12.0);
        toast("今天已经签到过了，明天再来。", UIStyle::PAPER_DIM);
    }
    _refresh_menu();
}

void Title::_on_warehouse_pressed() {
    if (_warehouse) _warehouse->_on_warehouse_pressed();
}

void Title::_open_mode_cards() {
    if (_mode_cards) _mode_cards->_open_mode_cards();
}

void Title::_close_mode_cards() {
    if (_mode_cards) _mode_cards->_close_mode_cards();
}

// --- the frame step ----------------------------------------------------------------------------------------------

void Title::process(double dt) {
    _time += dt;
    if (_login_overlay && _login_overlay->is_visible()) _login_overlay->spin(_time);
    if (_menu_stage) _menu_stage->_tick_hero_lightning();
    if (_warehouse) _warehouse->sway(dt);
    _glitch_t -= dt;
    if (_glitch_t > 0.0) return;
    // The logo jumps now and then with a faint click; it is back at rest
    // 0.12 s later (glitches come at least 2.6 s apart, so these never overlap).
    _glitch_t = eng::randf_range(2.6, 6.5);
    const float dy = float(eng::randf_range(-2.0, 2.0));
    // Both layers shift by the same `dy`, so the ghost keeps its distance of (4, 4) from the logo:
    // with `dy` = -1.5 they go to (4, -1.5) and (8, 2.5).
    _place_title({4.0f, dy}, {8.0f, 4.0f + dy});
    // The timer below restores only the positions; this random opacity stays until the next jump.
    if (_main_box && _main_box->_title_ghost)
        _main_box->_title_ghost->add_theme_color_override("font_color",
                                                          TitleLoginPage::GHOST.with_alpha(float(eng::randf_range(0.3, 0.75))));
    AudioDirector::sfx("click", -18.0, 0.6);
    if (tree()) {
        // The title may be gone before the 0.12 s are over, so the callback checks a weak handle
        // instead of relying on `this`.
        eng::Weak<Title> self(this);
        tree()->create_timer(0.12, true)->timeout.connect(this, [self] {
            if (Title* t = self.get()) t->_place_title({4.0f, 0.0f}, {8.0f, 4.0f});
        });
    }
}

// --- keys --------------------------------------------------------------------------------------------------------

bool Title::_key_action(bool confirm) {
    // The top-most open layer answers: Enter presses its main button, Escape closes it.
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        // Walking backwards meets the top-most child first. Hidden children and non-controls are
        // skipped, and the backdrop and the pages match no branch, so the search passes through
        // them.
        auto* c = dynamic_cast<eng::Control*>(it->get());
        if (!c || !c->is_visible()) continue;
        // Both keys are swallowed without effect: a running login can be neither confirmed nor
        // cancelled from the keyboard.
        if (c == _login_overlay) return true;
        if (c == _consent_gate) {
            confirm ? _consent_gate->agree() : _consent_gate->refuse();
            return true;
        }
        if (c == _agreement) {
            if (confirm) _on_agree();
            else _agreement->close();
            return true;
        }
        if (c == _confirm) {
            confirm ? _confirm->confirm() : _confirm->cancel();
            return true;
        }
        if (c == _character_panel) {
            if (confirm) {
                const std::vector<TitleCharacterPanel::CharacterRow> rows = TitleCharacterPanel::selectable_characters();
                // Enter takes the first selectable character, whichever card the player may be
                // looking at.
                if (!rows.empty()) _on_character_chosen(rows[0].id);
            } else {
                _character_panel->hide();
            }
            return true;
        }
        if (c == _warehouse) {
            if (confirm) _warehouse->_warehouse_equip_selected();
            else _warehouse->hide();
            return true;
        }
        if (c == _mode_cards) {
            if (confirm) _mode_cards->press_main();
            else _close_mode_cards();
            return true;
        }
        if (c == _settings_menu || c == _account_menu) {
            // These menus have no main button, so Enter closes them just as Escape does.
            c->hide();
            return true;
        }
    }
    // With no layer open, Escape is left unhandled, while Enter presses the page's main button:
    // login on the login page, play on the menu.
    if (!confirm) return false;
    if (_page == "login") _on_tap_pressed();
    else _on_start_pressed();
    return true;
}

bool Title::unhandled_input(const eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    // While the loading screen still covers the title (the fade after a
    // return, or a launch already under way) the keys rest: a new game
    // started now would wipe the save and then be dropped by the scene lock.
    if (const HUD* hud = HUD::get(); hud && (hud->loading_visible() || hud->layout_editing())) return false;
    // Only the first press counts. Key releases and auto-repeat are ignored, so holding Enter
    // cannot confirm several layers in a row.
    if (ev.type != T::Key || !ev.pressed || ev.echo) return false;
    switch (ev.key) {
        case eng::Key::Enter:
        case eng::Key::KpEnter: return _key_action(true);
        case eng::Key::Escape: return _key_action(false);
        case eng::Key::F7:
            // Developers: the stage of the dialogue, choices, cards and pause
            // menu, there only in a run a developer option started.
            if (!SceneRegistry::has(StoryStage::PATH)) return false;
            if (GameState* gs = GameState::get()) gs->request_scene(StoryStage::PATH, ScenePayload{{"loading", "剧情台"}});
            return true;
        default: break;
    }
    // Open mode cards claim the arrows and Tab and block the menu shortcuts below. Enter and
    // Escape were already dealt with above, in `_key_action()`.
    if (_mode_cards && _mode_cards->is_visible()) {
        if (ev.key == eng::Key::Left || ev.key == eng::Key::Right) {
            _mode_cards->step_pick(ev.key == eng::Key::Left ? -1 : 1);
            return true;
        }
        if (ev.key == eng::Key::Up || ev.key == eng::Key::Down || ev.key == eng::Key::Tab) {
            // Up steps by -1; Down and Tab both step by +1.
            _mode_cards->step_tab(ev.key == eng::Key::Up ? -1 : 1);
            return true;
        }
        return false;
    }
    // The settings and account menus are deliberately absent from this test's conditions, so S and
    // A can also close the menu they opened.
    if (_page != "menu" || (_character_panel && _character_panel->is_visible()) ||
        (_warehouse && _warehouse->is_visible()))
        return false;
    // The menu page's shortcuts: the mode card, the storehouse, the character, the check-in, the settings.
    switch (ev.key) {
        case eng::Key::M: _open_mode_cards(); return true;
        case eng::Key::W: _on_warehouse_pressed(); return true;
        case eng::Key::C: _on_character_pressed(); return true;
        case eng::Key::Q: _on_checkin_pressed(); return true;
        case eng::Key::S: _on_settings_pressed(); return true;
        case eng::Key::A: _on_account_pressed(); return true;
        default: return false;
    }
}
