/*
 * Runs a chapter scene from its values in the scene table: the state set at build, the intro, and
 * the way out. ready() defers _start_flow, which moves the story on, plays the intro unless the
 * chapter is resumed, and marks the chapter ready. Leaving takes two steps: _begin_exit claims the
 * exit, then _finish_exit fades, saves and requests the next scene. The _leaving flag is shared by
 * exits, death, the timer and the penalty, so the first to set it shuts out the others. Singletons
 * are fetched and tested at each use, so a step without its singleton is skipped.
 */
#include "scripts/world/Chapter.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"

namespace {

const ChapterValues& values_of(const std::string& path) {
    // Static because a reference to it is returned; a local one would be gone by the time the
    // caller read it.
    static const ChapterValues none;
    const ChapterValues* v = SceneTable::frame_of(path);
    if (!v) eng::log_warn("[Chapter] no chapter values in the scene table for %s", path);
    return v ? *v : none;
}

std::string chapter_of(const std::string& path) {
    const SceneRow* r = SceneTable::find(path);
    return r ? std::string(r->chapter) : std::string();
}

eng::Array as_array(const std::vector<std::string>& ids) {
    eng::Array out;
    for (const std::string& id : ids) out.push_back(eng::Variant(id));
    return out;
}

}  // namespace

// The path is not moved into the base, since both member initialisers read it afterwards.
Chapter::Chapter(std::string name, std::string path)
    : WorldBase(std::move(name), path), chapter_id(chapter_of(path)), _values(values_of(path)) {}

Chapter::~Chapter() = default;

void Chapter::ready() {
    WorldBase::ready();
    // The start flow runs at the end of the first frame, once the base's
    // start (and with it build_scene) is done.
    call_deferred([this] { _start_flow(); });
}

void Chapter::process(double dt) {
    WorldBase::process(dt);
    _time += dt;
}

// A flag decides, not the list's size, so a chapter that sets an empty list really shows no
// actions instead of the base's.
eng::Array Chapter::_current_actions() const { return _has_actions ? _actions : WorldBase::_current_actions(); }

void Chapter::_on_player_dead() {
    // A chapter that has asked for its next scene shows no game over under the loading screen.
    if (_leaving) return;
    WorldBase::_on_player_dead();
}

void Chapter::_on_timer_zero() {
    if (_leaving) return;
    const GameState* gs = GameState::get();
    // With the penalty on, reaching zero counts as leaving, so a later exit or death is turned
    // away. With it off the chapter stays open and only the base reacts.
    if (gs && gs->penalty_enabled) _leaving = true;
    WorldBase::_on_timer_zero();
}

// --- build -----------------------------------------------------------------------------------

void Chapter::_begin_build() {
    GameState* gs = GameState::get();
    if (!gs) return;
    gs->chapter = chapter_id;
    gs->penalty_enabled = _values.penalty;
    if (_values.doorplate == DoorplateAtBuild::Stop) gs->stop_doorplate();
    // The starting checkpoint; _finish_exit may later replace it with "done" or with the next
    // scene's "start".
    gs->set_checkpoint(scene_path, _values.build_stage);
}

FPSPlayer* Chapter::_spawn() {
    FPSPlayer* p = spawn_player(_values.spawn, _values.spawn_yaw);
    // spawn_player is given only the position and yaw, so the pitch is set here, before
    // apply_view.
    p->pitch = _values.spawn_pitch;
    p->apply_view();
    net_place_spawn(_values.spawn);
    return p;
}

void Chapter::_finish_build() {
    set_chapter_actions(as_array(_values.actions));
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(_values.tension);
        a->set_heart_bpm(_values.heart_bpm);
        // A negative value means the chapter leaves the rain as it is; 0 does set the level to 0.
        if (_values.rain >= 0.0) a->set_rain_level(_values.rain);
    }
}

void Chapter::set_chapter_actions(const eng::Array& actions) {
    _actions = actions;
    _has_actions = true;
    if (HUD* hud = HUD::get()) hud->set_actions(actions);
}

// --- start -----------------------------------------------------------------------------------

bool Chapter::_resumed() const {
    const GameState* gs = GameState::get();
    if (!gs) return false;
    // One true key in the payload is enough. With no keys listed the chapter never counts as
    // resumed and its intro plays.
    for (const std::string& key : _values.resumed_by)
        if (gs->scene_payload.get_bool(key)) return true;
    return false;
}

eng::Task<> Chapter::_start_flow() {
    // A chapter the story has not reached yet becomes the story's chapter.
    if (StoryDirector* story = StoryDirector::get()) story->reach(chapter_id, 0);
    if (!_resumed()) co_await _play_intro();
    _mark_ready();
}

// Steps run strictly in turn, each awaited before the next. The table's texts are C strings tested
// by their first character: an empty one skips its step, and a null one must not occur.
eng::Task<> Chapter::_play_intro() {
    const ChapterValues& v = _values;
    if (v.intro_wait > 0.0) co_await eng::wait(v.intro_wait);
    if (*v.card_title)
        if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(v.card_title, v.card_subtitle);
    if (*v.cutscene)
        if (StoryDirector* story = StoryDirector::get()) co_await story->cutscene(v.cutscene, true, this);
    if (*v.script) co_await _play(v.script, v.lines_from, v.lines_to);
    if (*v.rule) co_await _collect_rule(v.rule);
    // Plays a second part of the same script once the rule card is done. Negative means there is
    // none, as 0 is a valid first line.
    if (*v.script && v.after_rule_from >= 0) co_await _play(v.script, v.after_rule_from, v.after_rule_to);
}

// --- guards -----------------------------------------------------------------------------------

bool Chapter::_refused(bool with_hud) const {
    if (_busy || _leaving || !_ready()) return true;
    if (with_hud)
        if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return true;
    return false;
}

// --- story ------------------------------------------------------------------------------------

eng::Task<> Chapter::_collect_rule(std::string id, bool auto_back) {
    GameState* gs = GameState::get();
    if (!gs) co_return;
    const RuleCard card = gs->add_rule(id);
    // An empty card ends it here, with neither the story moved nor a card shown.
    if (card.empty()) co_return;
    if (StoryDirector* story = StoryDirector::get()) story->reach(card.chapter, card.step);
    if (HUD* hud = HUD::get()) co_await hud->show_rule(card, auto_back);
}

void Chapter::_advance_story(int step) {
    if (StoryDirector* story = StoryDirector::get()) story->advance(step);
}

// The span does not own its lines: the caller's array has to stay alive until this task has
// finished.
eng::Task<> Chapter::_say(std::span<const SpokenLine> lines) {
    if (StoryDirector* story = StoryDirector::get()) co_await story->say_lines(lines, this);
}

eng::Task<> Chapter::_play(std::string script, int from, int to) {
    if (StoryDirector* story = StoryDirector::get()) co_await story->play_array(std::move(script), from, to, this);
}

void Chapter::_hint_for(const std::string& text, double seconds) {
    HUD* hud = HUD::get();
    if (!hud) return;
    hud->set_hint(text);
    if (!tree()) return;
    // Clears the hint only if it is still this one. If A is shown for 5 seconds and B replaces it
    // after 3, A's timer finds B and leaves it. The HUD is fetched again because the earlier
    // pointer may be stale by then.
    tree()->create_timer(seconds)->timeout.connect(this, [text] {
        if (HUD* h = HUD::get(); h && h->hint_text == text) h->set_hint("");
    });
}

// --- leaving ----------------------------------------------------------------------------------

bool Chapter::_begin_exit() {
    // True means the caller now holds the exit and goes on to _finish_exit; false means another
    // exit or a penalty got there first. Both flags are set before anything else, so a repeated
    // call changes nothing.
    if (_busy || _leaving) return false;
    _busy = true;
    _leaving = true;
    if (_values.sfx_at_start && *_values.exit_sfx) AudioDirector::sfx(_values.exit_sfx, _values.exit_sfx_db);
    if (_values.exit == ExitOrder::DoneFirst)
        if (GameState* gs = GameState::get()) {
            if (*_values.done_flag) gs->set_flag(_values.done_flag, true);
            gs->set_checkpoint(scene_path, "done");
        }
    return true;
}

eng::Task<> Chapter::_finish_exit(eng::Dict payload) {
    const ChapterValues& v = _values;
    const std::string next = v.next_chapter;
    const std::string next_scene = v.next_scene;
    // _begin_exit has already played the sound when sfx_at_start is set, so it is heard once
    // either way.
    if (!v.sfx_at_start && *v.exit_sfx) AudioDirector::sfx(v.exit_sfx, v.exit_sfx_db);
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(v.fade);
    _on_exit_faded();
    if (StoryDirector* story = StoryDirector::get()) story->reach(next, 0);
    GameState* gs = GameState::get();
    if (!gs) co_return;
    // DoneFirst wrote its flag in _begin_exit, before the fade. Here Common sets only the flag,
    // while FadeFirst also writes the "done" checkpoint.
    if (v.exit == ExitOrder::Common || v.exit == ExitOrder::FadeFirst)
        if (*v.done_flag) gs->set_flag(v.done_flag, true);
    if (v.exit == ExitOrder::FadeFirst) gs->set_checkpoint(scene_path, "done");
    // Only a Held exit asks the network; if that declines, the normal path below runs. When held,
    // _busy is released but _leaving stays set, so no second exit can start.
    if (v.exit == ExitOrder::Held && net_hold_transition(next, next_scene)) {
        // The shared story moves us on later; the screen stays black meanwhile.
        _busy = false;
        co_return;
    }
    // The save names the scene to continue in: the next chapter's, so a
    // finished chapter is never played again (the ending screen is no
    // place to continue in and keeps the chapter's own checkpoint).
    if (GameState::_is_real_chapter(next) && !next_scene.empty()) gs->set_checkpoint(next_scene, "start");
    // The checkpoint and chapter are set before save_game so that the save is made with both in
    // place.
    gs->chapter = next;
    gs->save_game(next);
    _busy = false;
    gs->request_scene(next_scene, payload, v.next_transition);
}

void Chapter::_go_penalty(const std::string& reason) {
    if (_leaving) return;
    _leaving = true;
    if (player) player->freeze(true);
    if (GameState* gs = GameState::get()) gs->go_penalty(reason);
}

void Chapter::screen_flash(eng::Color color, double peak, double time) {
    if (HUD* hud = HUD::get()) hud->flash(color, peak, time);
}
