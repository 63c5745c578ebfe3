#include "scenes/Main.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/ui/Theme.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/Quality.h"
#include "scripts/ui/UIStyle.h"

Main::Main() : eng::Node("Main"), _loader(std::make_unique<ThreadSceneLoader>()) {}

Main::~Main() = default;

void Main::ready() {
    // Every control anywhere inherits the game's look.
    eng::Theme::set_window_theme(UIStyle::theme());
    if (GameState* gs = GameState::get()) {
        gs->scene_requested.connect(this, [this](const std::string& path, const ScenePayload& payload,
                                                 const bool& transition) {
            _on_scene_requested(path, payload, transition);
        });
    }
    if (HUD* hud = HUD::get()) {
        hud->restart_requested.connect(this, [this] { _on_restart_requested(); });
        hud->title_requested.connect(this, [this] { _on_title_requested(); });
    }
    if (eng::App* app = eng::App::get()) {
        app->close_requested.connect(this, [this] { _on_leave(); });
        app->app_paused.connect(this, [this] { _on_leave(); });
        app->focus_lost.connect(this, [this] { _on_leave(); });
        app->set_title("砂潮边境");
    }
    if (Quality* q = Quality::get()) q->set_scene_root(this);
    if (open_title_at_start) go_to(TITLE_SCENE, true);
}

// --- tables and formulas -------------------------------------------------------------------

bool Main::is_2d_scene(const std::string& path) {
    const std::string name = eng::files::base_name(path);
    return std::find(TWO_D_SCENES.begin(), TWO_D_SCENES.end(), name) != TWO_D_SCENES.end();
}

std::string Main::caption_for(const std::string& path, const ScenePayload& payload) {
    const std::string loading = payload.get_text("loading");
    if (!loading.empty()) return loading;
    const std::string name = eng::files::base_name(path);
    for (const auto& [scene, caption] : SCENE_LABELS)
        if (scene == name) return caption;
    return "正在进入";
}

double Main::loading_value(double progress, double elapsed) {
    return std::max(progress, std::min(std::max(elapsed, 0.0) / 1.05, 0.9));
}

bool Main::_lock_is_stale() const { return eng::OS::ticks_msec() - lock_time_ms > STALE_LOCK_MS; }

double Main::_now() const {
    const eng::SceneTree* t = tree() ? tree() : eng::SceneTree::current();
    return t ? t->time() : 0.0;
}

void Main::_release(uint64_t gen) {
    if (gen == _generation) transitioning = false;
}

void Main::_free_current(bool now) {
    eng::Node* cur = _current.get();
    _current.reset();
    if (!cur) return;
    eng::NodePtr old = remove_child(cur);
    if (now) return;  // `old` frees the scene here
    // An instant change can run inside one of the old scene's own routines
    // (a chapter that asks for the next scene): that frame must unwind
    // before the scene that owns it is destroyed.
    _dying.push_back(std::move(old));
    call_deferred([this] { _dying.clear(); });
}

// --- the scene change --------------------------------------------------------------------------

eng::Task<> Main::go_to(std::string path, bool instant, ScenePayload payload) {
    co_await _change(std::move(path), instant, std::move(payload), false);
}

eng::Task<> Main::_change(std::string path, bool instant, ScenePayload payload, bool caller_resumed) {
    GameState* gs = GameState::get();
    if (transitioning && !instant) {
        if (!_lock_is_stale()) {
            // Dropped. request_scene already stored this request's payload;
            // the change in progress keeps its own.
            if (gs) gs->scene_payload = _payload_in_progress;
            co_return;
        }
        eng::log_warn("[Main] 跳转锁超时，强制作废并继续跳转: %s", path);
    }
    const uint64_t gen = ++_generation;
    transitioning = true;
    lock_time_ms = eng::OS::ticks_msec();
    _payload_in_progress = payload;

    HUD* hud = HUD::get();
    const bool title = GameState::is_title_scene(path);
    if (gs) {
        gs->scene_payload = payload;
        gs->current_scene_path = path;
        // The mode changes while the old scene still runs, so it hears it.
        gs->set_mode(!title && is_2d_scene(path));
        gs->timer_paused = false;
        gs->ui_blocking = false;
    }
    if (title && hud) hud->set_gameplay_visible(false);

    // A copy: registering scenes while we wait must not move this entry.
    const SceneRegistry::Entry* found = SceneRegistry::find(path);
    const bool registered = found != nullptr;
    SceneRegistry::Entry entry = registered ? *found : SceneRegistry::Entry();
    bool safe_to_free = caller_resumed;

    if (!instant) {
        if (hud) hud->show_loading(caption_for(path, payload));
        const double start = _now();
        bool asked = registered && _loader && _loader->start(path, entry.files);
        while (asked) {
            const SceneLoader::State s = _loader->state();
            if (s != SceneLoader::State::Loading) break;  // loaded; a failure builds at once below
            if (hud) hud->set_loading(loading_value(_loader->progress(), _now() - start));
            co_await eng::next_frame();
            safe_to_free = true;
            if (_superseded(gen)) co_return;
        }
        if (hud) hud->set_loading(1.0);
        const double spent = _now() - start;
        if (spent < 1.0) {
            co_await eng::wait_always(1.0 - spent);
            safe_to_free = true;
            if (_superseded(gen)) co_return;
        }
    }

    if (hud) hud->unbind_world();
    _free_current(safe_to_free);

    std::unique_ptr<eng::Node> scene = registered && entry.make ? entry.make() : nullptr;
    if (!scene) {
        eng::log_error("Failed to load scene: %s", path);
        _release(gen);
        if (!instant && hud) co_await hud->finish_loading();
        co_return;
    }
    eng::Node* added = add_child(std::move(scene));
    _current = eng::Weak<eng::Node>(added);
    // The frame figures of the quit line start with the new scene.
    if (eng::App* app = eng::App::get()) app->begin_scene();
    if (title && hud) hud->set_gameplay_visible(false);

    co_await eng::process_frames(2);
    if (_superseded(gen)) co_return;
    if (Quality* q = Quality::get()) q->apply_scene(this);
    // What the scene may draw later (the flat view's effect, the canvas's
    // programs) is built now: behind the loading screen, or after the first
    // frames of a change without one, never in the middle of play.
    if (eng::SceneTree* t = tree()) eng::SceneRenderer::warm_up(*t);

    if (hud) {
        if (!instant) {
            co_await hud->finish_loading();
            if (_superseded(gen)) co_return;
        } else {
            hud->clear_black();
            // An animated change that this one overtook may have left its
            // loading screen up.
            if (hud->loading_visible()) {
                co_await hud->finish_loading();
                if (_superseded(gen)) co_return;
            }
        }
    }
    if (eng::App* app = eng::App::get()) app->scene_settled();
    _release(gen);
}

// --- requests and buttons ----------------------------------------------------------------------

eng::Task<> Main::_on_scene_requested(std::string path, ScenePayload payload, bool transition) {
    if (transitioning && !transition) {
        co_await _request_when_free(std::move(path), std::move(payload));
        co_return;
    }
    co_await go_to(std::move(path), !transition, std::move(payload));
}

eng::Task<> Main::_request_when_free(std::string path, ScenePayload payload) {
    // The change in progress keeps reading its own payload while we wait.
    if (GameState* gs = GameState::get()) gs->scene_payload = _payload_in_progress;
    const int64_t start = eng::OS::ticks_msec();
    while (transitioning && eng::OS::ticks_msec() - start < INSTANT_WAIT_MS) co_await eng::next_frame();
    if (transitioning) {
        transitioning = false;
        eng::log_warn("[Main] 等待跳转锁超时，强制放行: %s", path);
    }
    co_await _change(std::move(path), true, std::move(payload), true);
}

eng::Task<> Main::_on_restart_requested() {
    GameState* gs = GameState::get();
    if (!gs) co_return;
    std::string target = gs->checkpoint.scene;
    if (target.empty() || GameState::is_title_scene(target)) target = gs->current_scene_path;
    if (target.empty() || GameState::is_title_scene(target)) {
        co_await _on_title_requested();
        co_return;
    }
    gs->hp = gs->max_hp;
    gs->hp_changed.emit(gs->hp);
    gs->stop_doorplate();
    gs->timer_paused = false;
    gs->ui_blocking = false;
    // Built outside the co_await: GCC trips over literal-keyed records there.
    ScenePayload payload;
    payload.set("restart", true);
    payload.set("stage", gs->checkpoint.stage);
    co_await go_to(target, false, std::move(payload));
}

eng::Task<> Main::_on_title_requested() {
    if (GameState* gs = GameState::get()) {
        if (gs->chapter != "title" && gs->chapter != "ending") gs->save_game();
        gs->stop_doorplate();
        gs->timer_paused = false;
        gs->ui_blocking = false;
    }
    if (AudioDirector* a = AudioDirector::get()) a->set_bloodmoon(false);
    co_await go_to(TITLE_SCENE, false, ScenePayload());
}

void Main::_on_leave() {
    // Closing the window, pausing the app or losing focus keeps the chapter's
    // progress for every player whose story is under way, logged in or not:
    // an offline player's run is on this machine only.
    GameState* gs = GameState::get();
    if (!gs || !GameState::_is_real_chapter(gs->chapter)) return;
    gs->save_game(gs->chapter);
}
