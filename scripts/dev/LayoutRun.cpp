/*
 * Walks the game stop by stop, brings each screen to moments that stand still and hands them to
 * LayoutCheck, counting the faults that come back. `run` picks the stops and sends each to
 * `_title`, `_lobby` or `_level`; these open the scene, then drive it through `_still`, `_prompts`
 * and `_settle`. Looks at moments end in `_check`, and `_report` is where findings become printed
 * lines. Cutscenes, dialogue and panels go through `_play_overlay`, which does one small step per
 * call and is called in a loop. The stages share the remembered scene, the keys already printed
 * and the last page, line and panel looked at. A level may leave its scene at any await, so the
 * scene is asked for again after waiting.
 */
#include "scripts/dev/LayoutRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Control.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/LayoutCheck.h"
#include "scripts/dev/MenuRuns.h"
#include "scripts/dev/ModalPick.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/dev/StoryRun.h"
#include "scripts/dev/TitleAccess.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudLoading.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/HudToasts.h"
#include "scripts/hud/StoryCG.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"
#include "scripts/world/WorldBase.h"

namespace {

// Without an App there is no window to ask, so the check falls back to 1280×720.
glm::vec2 screen_size() {
    const eng::App* app = eng::App::get();
    return app ? app->window_size() : glm::vec2(1280.0f, 720.0f);
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return s;
}

}  // namespace

// The order is title, lobby, the table's levels in table order, the endless arena, then one stop
// per ending id. A level's name is the last part of its path in lower case, so "scenes/Finale"
// gives "finale"; a path without a slash is used whole, because npos + 1 is 0.
std::vector<LayoutRun::Stop> LayoutRun::stops() {
    std::vector<Stop> out = {{"title", "scenes/Title", "", ""}, {"lobby", "scenes/Lobby", "", ""}};
    for (const SceneRow& r : SceneTable::rows()) {
        const std::string path = r.path;
        const bool level = *r.chapter || r.two_d;
        // Title and Ending are left out here because they get stops of their own outside this
        // loop.
        if (!level || path == "scenes/Title" || path == "scenes/Ending") continue;
        out.push_back({lower(path.substr(path.rfind('/') + 1)), path, "", ""});
    }
    // The arena in its endless mode: the minimap stands where the doorplate does.
    out.push_back({"endless", "scenes/Finale", "", "school"});
    for (const std::string& id : GameState::ENDING_IDS) out.push_back({"ending_" + id, "scenes/Ending", id, ""});
    return out;
}

// The faults of one stop are the growth of the shared counter while it ran. The result is decided
// at the end from two numbers: how many stops were visited and how many faults were counted in
// all.
eng::Task<> LayoutRun::run(DevHarness& h) {
    LayoutRun run(h);
    const glm::vec2 screen = screen_size();
    // Without a window nothing else tells the interface the screen's size.
    if (!eng::App::get() || eng::App::get()->headless()) eng::Gui::set_window_size(screen);
    // Empty pieces are dropped, so an absent option or a stray comma adds no name. An empty list
    // means that every stop is taken.
    std::vector<std::string> only;
    for (const std::string& s : eng::text::split(eng::OS::user_arg_value("--only"), ","))
        if (!s.empty()) only.push_back(s);
    DevReport::say("[LAYOUT] 屏幕 %.0f×%.0f", double(screen.x), double(screen.y));
    int visited = 0;
    for (const Stop& s : stops()) {
        if (!only.empty() && std::find(only.begin(), only.end(), s.name) == only.end()) continue;
        // A scene that is not registered is mentioned and passed over: it counts neither as
        // visited nor as a fault.
        if (!SceneRegistry::find(s.scene)) {
            DevReport::say("[LAYOUT] %s：%s 还不在游戏里", s.name, s.scene);
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        run._stop = s.name;
        // What was printed is forgotten between stops, so a fault shared by two stops is told, and
        // counted, once in each.
        run._said.clear();
        run._moment_said.clear();
        const int before = run._faults;
        if (s.scene == "scenes/Title") co_await run._title();
        else if (s.scene == "scenes/Lobby") co_await run._lobby();
        else co_await run._level(s);
        ++visited;
        DevReport::say("[LAYOUT] == %s：%d 处（%.0f 秒）", s.name, run._faults - before,
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    DevReport::say("[LAYOUT] 看了 %d 站 %d 个时刻，%d 处字压字或字被盖住", visited, run._moments, run._faults);
    // Zero visited stops gives BAD_OPTION rather than PASSED, so a misspelt `--only` name cannot
    // look like a run without faults.
    h.finish(visited == 0 ? DevHarness::BAD_OPTION : run._faults == 0 ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- looking --------------------------------------------------------------------------------------

eng::Task<> LayoutRun::_check(std::string moment) {
    eng::SceneTree* tree = _h.tree();
    if (!tree) co_return;
    const glm::vec2 screen = screen_size();
    // The loading screen fading out is looked past: what it uncovers is read.
    for (int i = 0; i < 240; ++i) {
        const HUD* hud = HUD::get();
        if (!hud || !hud->loading.visible) break;
        co_await eng::next_frame();
    }
    ++_moments;
    if (eng::OS::has_user_arg("--layout-trace"))
        DevReport::say("[LAYOUT]   看 %s · %s（%.1f 秒）", _stop, moment, _h.tree()->time());
    const std::vector<LayoutCheck::Item> items = LayoutCheck::gather(*tree, screen);
    if (eng::OS::has_user_arg("--layout-items"))
        for (const LayoutCheck::Item& it : items)
            DevReport::say("[LAYOUT]     项 %d %s「%s」%s (%.0f,%.0f %.0f×%.0f) 序=%d", int(it.kind), it.who, it.text,
                           it.surface ? "有板" : "", double(it.rect.x), double(it.rect.y), double(it.rect.w),
                           double(it.rect.h), it.order);
    if (eng::OS::has_user_arg("--layout-items"))
        if (HUD* hud = HUD::get(); hud && hud->view())
            for (const eng::Rect2& r : hud->view()->toast_keep_out(hud->screen_size()))
                DevReport::say("[LAYOUT]     避 (%.0f,%.0f %.0f×%.0f)", double(r.x), double(r.y), double(r.w), double(r.h));
    int fresh = 0;
    for (const LayoutCheck::Finding& f : LayoutCheck::judge(items, screen))
        if (_report(f.key, f.line, moment)) ++fresh;
    if (fresh > 0 && !_h.shot_dir().empty()) {
        // The number moves on only when the shot succeeded, and it runs through the whole run
        // instead of starting over per stop: after two pictures at earlier stops, the lobby's
        // first is layout_lobby_02.
        if (co_await _h.shot(eng::format("layout_%s_%02d", _stop, _shots))) ++_shots;
    }
}

bool LayoutRun::_report(const std::string& key, const std::string& line, const std::string& moment) {
    // The insert both tests and records the key, so a second finding with the same key stops here
    // before anything is printed or counted.
    if (!_said.insert(key).second) return false;
    // The heading with stop and moment is printed only ahead of the first new fault of that
    // moment; moments without one leave no heading.
    if (moment != _moment_said) {
        _moment_said = moment;
        DevReport::say("[LAYOUT] %s · %s", _stop, moment);
    }
    DevReport::say("[LAYOUT]   %s", line);
    // The fault's name across runs and screen sizes, for lists of known ones.
    DevReport::say("[LAYOUT-KEY] %s|%s", _stop, key);
    ++_faults;
    return true;
}

// Looks up to three times: bare, with the probe toast, and paused. The bare look comes first so
// that a fault of the screen itself is told under the plain moment; a key seen there is not
// printed again for the toast.
eng::Task<> LayoutRun::_still(std::string moment, bool pause) {
    HUD* hud = HUD::get();
    if (!hud) co_return;
    co_await _check(moment);
    // Older toasts are removed so that the probe is the one being looked at.
    hud->toasts.clear();
    hud->notify(PROBE_TOAST, UIStyle::BLOOD);
    // The wait outlasts the fade-in, since LayoutCheck does not read text below TEXT_ALPHA and
    // would miss a toast that is still faint.
    co_await eng::wait_always(HudToasts::FADE_IN + 0.1);
    co_await _check(moment + " + 提示");
    hud->toasts.clear();
    // With the pause menu already open, the toggle below would close it instead of opening it.
    if (!pause || hud->is_paused()) co_return;
    hud->toggle_pause();
    // The toggle may not take effect; without a pause menu there is nothing to look at, and a
    // second toggle must not follow.
    if (!hud->is_paused()) co_return;
    hud->notify(PAUSE_TOAST, UIStyle::CYAN);
    co_await eng::wait_always(HudToasts::FADE_IN + 0.1);
    co_await _check(moment + " 暂停");
    hud->toasts.clear();
    hud->toggle_pause();
    co_await eng::next_frame();
}

// Gives the stop's scene only while it still exists and is the current one; otherwise null.
// Callers use the null as the sign that the level has left, so ask again after each await instead
// of keeping the pointer.
eng::Node* LayoutRun::_here() const {
    eng::Node* s = _scene.get();
    return s && _h.current_scene() == s ? s : nullptr;
}

bool LayoutRun::_still_here() const { return _here() != nullptr; }

// Does one step and returns, so callers keep their own time limits. A cutscene goes before
// dialogue, and dialogue before a panel. True means that something was open in this step, even if
// the step closed it; false means that nothing was open and no frame was awaited, so a looping
// caller must await one itself.
eng::Task<bool> LayoutRun::_play_overlay() {
    HUD* hud = HUD::get();
    if (!hud) co_return false;
    if (hud->cg_open() && hud->cg) {
        StoryCG& cg = *hud->cg;
        if (cg.index != _cg_page) {
            // A new page: let it fade in and show all of its lines, then look.
            if (cg.frame_t < 0.6) {
                co_await eng::next_frame();
                co_return true;
            }
            if (!cg.all_shown()) {
                cg.tap();
                co_await eng::wait_always(0.3);
                co_return true;
            }
            // The page is remembered before the look, so the next call finds it done and taps on.
            _cg_page = cg.index;
            co_await _check(eng::format("过场 %s 第 %d 页", cg.cut_id, cg.index + 1));
            co_return true;
        }
        cg.tap();
        co_await eng::next_frame();
        co_return true;
    }
    if (hud->dialogue_active) {
        // A line still being typed is advanced first and looked at in a later call, when the whole
        // text stands there.
        if (hud->_typing()) {
            hud->_advance_dialogue();
            co_await eng::next_frame();
            co_return true;
        }
        eng::RichTextLabel* body = hud->dialogue_body();
        const std::string line = body ? body->text() : std::string();
        // The text is the mark of a line already looked at. It is cut to 14 characters only for
        // the moment's name; the comparison uses all of it.
        if (line != _last_line) {
            _last_line = line;
            co_await _check("对话「" + eng::text::left(line, 14) + "」");
        }
        hud->_advance_dialogue();
        co_await eng::next_frame();
        co_return true;
    }
    if (hud->modal_open) {
        eng::Node* panel = ModalPick::first_panel();
        // Panel contents and modal kind together tell whether this is still the same panel. A
        // change in either counts as a new one: it is looked at again and the count of presses
        // starts at 0.
        const std::string sig = ModalPick::signature(panel) + "|" + hud->modal.kind();
        if (sig != _last_panel) {
            _last_panel = sig;
            _panel_presses = 0;
            co_await eng::wait_always(0.7);  // the chapter card fades in
            co_await _check("弹窗 " + hud->modal.kind());
            // The panel may have closed or changed meanwhile: look again next frame.
            co_return true;
        }
        // The story's pick first; a panel that stays the same after it (an
        // option that does not close it) is closed, then shut.
        const std::vector<eng::BaseButton*> buttons = ModalPick::enabled_buttons(panel);
        const std::vector<PanelButton> described = ModalPick::describe(buttons);
        // For a panel that never changes, the calls go: look, story pick, closing button, forced
        // close. When a step finds no button, pick stays -1 and the panel is forced shut at once.
        int pick = panel && _panel_presses == 0 ? ModalPick::story_pick(described) : -1;
        if (panel && _panel_presses == 1)
            for (int i = 0; i < int(described.size()) && pick < 0; ++i)
                if (ModalPick::is_closer(described[size_t(i)].text)) pick = i;
        ++_panel_presses;
        // The pick is an index into `described` but is used on `buttons`, so both lists must keep
        // the same order.
        if (pick >= 0) buttons[size_t(pick)]->pressed.emit();
        else hud->force_close_modal();
        co_await eng::next_frame();
        co_return true;
    }
    co_return false;
}

// Plays whatever opens until the screen has been quiet for SETTLE_SECONDS and the story reports
// itself ready, or until `limit` is used up. Running out of time is no fault; the caller goes on
// with what is there.
eng::Task<> LayoutRun::_settle(double limit) {
    double quiet = 0.0, spent = 0.0;
    // A scene without story hooks, or one that does not offer the ready signal, counts as ready,
    // so for it quiet alone decides.
    auto ready = [&] {
        auto* hooks = dynamic_cast<StoryHooks*>(_here());
        return !hooks || !hooks->offers_story_ready() || hooks->story_ready();
    };
    while (spent < limit && (quiet < SETTLE_SECONDS || !ready()) && _still_here()) {
        const double t0 = _h.tree() ? _h.tree()->time() : 0.0;
        const bool busy = co_await _play_overlay();
        if (!busy) co_await eng::next_frame();
        const double dt = _h.tree() ? _h.tree()->time() - t0 : 1.0 / 60.0;
        spent += dt;
        // Quiet must be unbroken: a line opening after 0.9 quiet seconds sets the count back to 0,
        // and a full second is needed again.
        quiet = busy ? 0.0 : quiet + dt;
    }
    if (spent >= limit && eng::OS::has_user_arg("--layout-trace"))
        DevReport::say("[LAYOUT]   等满 %.0f 秒：静 %.1f 秒，%s", limit, quiet, ready() ? "已就绪" : "未就绪");
}

// --- the stops ------------------------------------------------------------------------------------

eng::Task<> LayoutRun::_level(Stop stop) {
    GameState* gs = GameState::get();
    HUD* hud = HUD::get();
    if (gs) {
        // Each level starts from a fresh game, so progress made at an earlier stop does not carry
        // over; login and map are set after the reset, which could otherwise undo them.
        gs->reset_new_game();
        gs->login_done = true;
        gs->free_mode = !stop.map.empty();
        if (!stop.map.empty()) gs->selected_map = stop.map;
    }
    eng::Dict payload;
    if (!stop.ending.empty()) payload.set("ending", stop.ending);
    _scene = eng::Weak<eng::Node>(co_await _h.open_scene(stop.scene, 900, payload));
    // These marks are cleared so that an opening line, panel or page equal to the last one of the
    // previous stop is still looked at.
    _last_line.clear();
    _last_panel.clear();
    _cg_page = -1;
    if (!_here() || !hud) {
        DevReport::say("[LAYOUT] %s：打不开 %s", stop.name, stop.scene);
        // A scene that does not open counts as a fault, so the run cannot end as passed without
        // having seen it.
        ++_faults;
        co_return;
    }
    co_await _settle(OPENING_SECONDS);
    if (!_still_here()) co_return;
    // The test of `gs` is part of the flag because the flat branches below use `gs` without asking
    // again.
    const bool flat_view = hud->mode_available && gs;
    co_await _still(flat_view ? "开场 3D" : "开场", true);
    co_await _prompts(false);
    if (flat_view) {
        gs->set_mode(true);
        co_await eng::wait_always(0.8);
        co_await _still("开场 2D", false);
        co_await _prompts(true);
        gs->set_mode(false);
        co_await eng::wait_always(0.6);
    }

    // The first beat: the level's own automatic step until the story moves
    // (its step counts on, or it speaks: a line, a panel, a cutscene, played
    // out and looked at on the way).
    auto* hooks = dynamic_cast<StoryHooks*>(_here());
    if (!hooks || !hooks->offers_story_autopilot()) co_return;
    const std::string from = StoryRun::progress_signature(_here());
    double spent = 0.0;
    bool spoke = false;
    // Ends when the progress signature changes, when an overlay has opened and been played out,
    // when the scene leaves, or after BEAT_SECONDS. The autopilot is stepped only while nothing
    // has spoken yet, so the story is not pushed past its first beat.
    while (spent < BEAT_SECONDS && _still_here() && StoryRun::progress_signature(_here()) == from) {
        const double t0 = _h.tree()->time();
        if (co_await _play_overlay()) spoke = true;
        else if (spoke) break;
        else {
            if (auto* h = dynamic_cast<StoryHooks*>(_here())) h->story_autopilot();
            co_await eng::next_frame();
        }
        spent += _h.tree()->time() - t0;
    }
    co_await _settle(SETTLE_LIMIT);
    if (!_still_here()) co_return;
    co_await _still(flat_view ? "第一拍后 3D" : "第一拍后", false);
    // Asked again because the beat may have changed whether the flat view is available.
    if (flat_view && hud->mode_available) {
        gs->set_mode(true);
        co_await eng::wait_always(0.8);
        co_await _still("第一拍后 2D", false);
        gs->set_mode(false);
        co_await eng::wait_always(0.3);
    }
}

// Every thing the player may use, stood before as a player would (reach
// apart, facing it), with its prompt up; then back where the player stood.
eng::Task<> LayoutRun::_prompts(bool flat) {
    auto* level = dynamic_cast<WorldBase*>(_here());
    FPSPlayer* player = level ? level->player : nullptr;
    HUD* hud = HUD::get();
    if (!level || !player || !hud || !_h.tree()) co_return;
    std::shared_ptr<eng::PhysicsSpace> space = eng::PhysicsSpace::of(_h.tree());
    const glm::vec3 home = player->global_position();
    const double yaw = player->yaw, pitch = player->pitch;
    // A copy, because the awaits below let the level run and its own list may change during the
    // loop.
    std::vector<InteractEntry> entries = level->interactables;
    int seen = 0;
    for (const InteractEntry& e : entries) {
        // `seen` counts only things that were really stood before; hidden ones and those without a
        // floor spot do not use up MAX_PROMPTS.
        if (!_still_here() || seen >= MAX_PROMPTS) break;
        const eng::Node3D* n = e.node.get();
        // The alive test must come first, since `n` may be null or gone and is used right after
        // it.
        if (!e.node_alive() || !n->is_visible_in_tree()) continue;
        const glm::vec3 tp = e.target_point();
        // A spot within reach on the floor beside it, the side toward where the player stood first.
        glm::vec3 toward = home - tp;
        // Only the direction along the floor matters. When the player stood almost straight above
        // or below the thing, +Z is taken instead, as normalizing a zero vector gives no usable
        // direction.
        toward.y = 0.0f;
        if (glm::length(toward) < 0.1f) toward = glm::vec3(0.0f, 0.0f, 1.0f);
        toward = glm::normalize(toward);
        // Stays inside the thing's reach and never more than 2 away: a reach of 2 gives 1.4, a
        // reach of 4 gives 2 instead of 2.8.
        const float r = float(std::min(2.0, e.dist * 0.7));
        bool stood = false;
        // Tries four sides a quarter turn apart and keeps the first with a floor. From (0, 0, 1)
        // the order is +Z, -X, -Z, +X.
        for (int turn = 0; turn < 4 && !stood; ++turn) {
            const float a = float(turn) * 1.5707964f;
            const glm::vec3 d(toward.x * std::cos(a) - toward.z * std::sin(a), 0.0f, toward.x * std::sin(a) + toward.z * std::cos(a));
            const glm::vec3 spot = tp + d * r;
            // The ray runs from 0.6 above the thing's height to 3 below it, so a spot with no
            // floor in that span is refused and the next side is tried.
            const eng::PhysicsSpace::RayResult floor =
                space ? space->ray(glm::vec3(spot.x, tp.y + 0.6f, spot.z), glm::vec3(spot.x, tp.y - 3.0f, spot.z), 1u)
                      : eng::PhysicsSpace::RayResult();
            if (!floor.hit) continue;
            player->respawn(floor.position + glm::vec3(0.0f, 0.05f, 0.0f));
            player->yaw = std::atan2(-double(d.x), -double(d.z)) ;
            player->pitch = 0.0;
            player->apply_view();
            player->aim_at(tp);
            stood = true;
        }
        if (!stood) continue;
        ++seen;
        for (int i = 0; i < 6; ++i) co_await eng::next_frame();
        // A line or panel the spot set off plays out first (a few seconds at most).
        int played = 0;
        while (played < 600 && co_await _play_overlay()) ++played;
        if (played > 0 && eng::OS::has_user_arg("--layout-trace"))
        {
            std::string bs;
            for (const PanelButton& b : ModalPick::describe(ModalPick::enabled_buttons(ModalPick::first_panel())))
                bs += "[" + b.text + "]";
            DevReport::say("[LAYOUT]   「%s」前放了 %d 帧：%s%s%s %s", e.prompt, played, hud->cg_open() ? "过场 " : "",
                           hud->dialogue_active ? "对话 " : "", hud->modal_open ? hud->modal.kind() : std::string(), bs);
        }
        // Once the scene has left, `player` may no longer exist, so nothing is put back and the
        // function ends here.
        if (!_still_here()) co_return;
        // Without a prompt on screen there is no moment to look at, though the thing has already
        // counted toward the limit.
        if (!hud->prompt_text.empty())
            co_await _check(eng::format("%s「%s」前", flat ? "2D" : "3D", e.prompt));
    }
    if (!_still_here()) co_return;
    player->respawn(home);
    player->yaw = yaw;
    player->pitch = pitch;
    player->apply_view();
    for (int i = 0; i < 3; ++i) co_await eng::next_frame();
}

eng::Task<> LayoutRun::_lobby() {
    _scene = eng::Weak<eng::Node>(co_await _h.open_scene("scenes/Lobby"));
    if (!_here()) {
        DevReport::say("[LAYOUT] lobby：打不开");
        ++_faults;
        co_return;
    }
    co_await eng::wait_always(1.0);
    co_await _still("大厅", false);
}

// The login page has to be looked at before the faked login, because the menu page and its panels
// are only reached after it.
eng::Task<> LayoutRun::_title() {
    _scene = eng::Weak<eng::Node>(co_await _h.open_scene("scenes/Title"));
    auto* title = dynamic_cast<TitleAccess*>(_here());
    if (!title) {
        DevReport::say("[LAYOUT] title：打不开");
        ++_faults;
        co_return;
    }
    co_await eng::wait_always(1.5);
    co_await _still("登录页", false);
    MenuRuns::fake_login();
    title->dev_login_success(true);
    co_await eng::wait_always(1.2);
    co_await _still("主菜单", false);
    // Each panel of the menu page, opened from it and closed again.
    struct Page {
        // The entries pair a panel's name in the report with the method that opens it and the
        // seconds to wait before looking.
        const char* name;
        void (TitleAccess::*open)();
        double wait;
    };
    const Page pages[] = {{"设置", &TitleAccess::dev_settings_pressed, 0.4},
                          {"账号", &TitleAccess::dev_account_pressed, 0.4},
                          {"角色", &TitleAccess::dev_character_pressed, 0.5},
                          {"签到", &TitleAccess::dev_checkin_pressed, 0.5},
                          {"仓库", &TitleAccess::dev_warehouse_pressed, 0.6}};
    for (const Page& p : pages) {
        (title->*p.open)();
        co_await eng::wait_always(p.wait);
        co_await _still(p.name, false);
        title->dev_escape();
        co_await eng::wait_always(0.3);
    }
    // The picker, tab by tab: what stays on every tab stays in its place.
    title->dev_open_mode_cards();
    co_await eng::wait_always(0.5);
    // Holds where each text control was first seen. Later tabs are compared with that first place
    // and not with the tab before, so slow drift shows too: x at 100, 101.5 and 103 is told at the
    // third tab.
    std::map<const eng::Node*, eng::Rect2> placed;
    eng::SceneTree* tree = _h.tree();
    for (const std::string& tab : title->dev_mode_tabs()) {
        title->dev_mode_tab_pressed(tab);
        co_await eng::wait_always(0.3);
        co_await _still("模式 " + tab, false);
        if (!tree || !title->dev_mode_cards_shown()) continue;
        for (const LayoutCheck::Item& it : LayoutCheck::gather(*tree, screen_size())) {
            const auto* c = dynamic_cast<const eng::Control*>(it.source);
            // Only text drawn by a control is compared. The control's own rectangle is used, not
            // the drawn text's, so a different wording inside an unmoved control does not count as
            // a jump.
            if (it.kind != LayoutCheck::Item::Kind::Text || !c) continue;
            const eng::Rect2 r = c->global_rect();
            // emplace leaves an existing entry as it is, which keeps the first place; a node met
            // for the first time has nothing to be compared with.
            auto [at, fresh] = placed.emplace(it.source, r);
            if (fresh) continue;
            const eng::Rect2& was = at->second;
            // Up to 2 pixels each way are let pass, and a change of size alone is not told.
            if (std::fabs(was.x - r.x) <= 2.0f && std::fabs(was.y - r.y) <= 2.0f) continue;
            // The key leaves out the tab, so texts with the same `who` are told once at this stop,
            // however many tabs they jump on.
            _report("跳动|" + it.who,
                    eng::format("跳动：「%s」(%s) 换到「%s」页时从 (%.0f, %.0f) 挪到了 (%.0f, %.0f)", it.text, it.who, tab,
                                double(was.x), double(was.y), double(r.x), double(r.y)),
                    "模式 " + tab);
        }
    }
    title->dev_escape();
    co_await eng::wait_always(0.3);
}
