// The library's story: the state it starts from, its intro, the books, the
// alcove and the exit, hiding, a capture, and what every frame and view
// switch change.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scenes/chapters/Library/Library.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/RuleCatalog.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/LibraryText.h"

using eng::Color;
namespace text = library_text;

namespace {

const Color ALCOVE_BRIGHT(0.6f, 1.0f, 0.85f, 1.0f);

// Copies the ids into the engine's array type, because that is the form in which the
// `library_books` flag is written here and read back in `_settle_story_state`.
eng::Array as_array(const std::vector<std::string>& ids) {
    eng::Array out;
    for (const std::string& id : ids) out.push_back(eng::Variant(id));
    return out;
}

// Does nothing without a HUD, so the story code can call it unguarded.
void toast(const std::string& s, Color c) {
    if (HUD* hud = HUD::get()) hud->notify(s, c);
}

bool hud_busy() {
    const HUD* hud = HUD::get();
    return hud && hud->is_busy();
}

// The title without its 《》.
std::string bare_title(const std::string& t) {
    // Lengths here are in bytes, not characters. In UTF-8 each bracket takes three bytes, so 《书》
    // goes from nine bytes to the three of 书.
    const std::string open = "《", close = "》";
    std::string s = t;
    // Searching backwards from position 0 can only match at the very start, so a bracket further
    // inside the title is kept.
    if (s.rfind(open, 0) == 0) s = s.substr(open.size());
    if (s.size() >= close.size() && s.compare(s.size() - close.size(), close.size(), close) == 0)
        s.resize(s.size() - close.size());
    return s;
}

// Any id other than the first two falls through to the `shuye` line, so a new book needs a branch
// of its own here.
const SpokenLine& book_line(const std::string& id) {
    if (id == "shujian") return text::BOOK_SHUJIAN;
    if (id == "shuchong") return text::BOOK_SHUCHONG;
    return text::BOOK_SHUYE;
}

}  // namespace

// --- story state ------------------------------------------------------------------------------------

void Library::_settle_story_state() {
    GameState* gs = GameState::get();
    // The members are cleared before the state is looked up, so without a GameState the level
    // starts with no book, trap or card taken.
    _collected.clear();
    _trap_taken = false;
    _plate_taken = false;
    if (!gs) return;
    // Decides which of the two openings `_start_flow` plays.
    _resumed_entry = gs->scene_payload.get_bool("penalty_return") || gs->scene_payload.get_bool("restart");
    // Read before the early return below: a card already taken stays taken after a punishment run
    // or a restart, although the books are put back.
    _plate_taken = gs->get_flag("library_plate", false).as_bool();
    if (_resumed_entry) {
        // Back from the punishment run or a restart: the shelves are full again.
        gs->set_flag("library_books", eng::Array());
        gs->set_flag("library_trap", false);
        return;
    }
    _trap_taken = gs->get_flag("library_trap", false).as_bool();
    // Only the real books' ids count; anything else in a hand-edited save is dropped.
    const eng::Variant books = gs->get_flag("library_books", eng::Array());
    // Unknown ids and repeats are skipped, so a saved list of shujian, shujian, abc loads as one
    // book. At most three ids can come out of this loop, which lets the rest of the story read a
    // size of 3 as "all found".
    for (const eng::Variant& v : books.as_array()) {
        const std::string id = v.as_text();
        const bool real = id == "shujian" || id == "shuchong" || id == "shuye";
        if (real && std::find(_collected.begin(), _collected.end(), id) == _collected.end()) _collected.push_back(id);
    }
}

// --- flow ----------------------------------------------------------------------------------------------

eng::Task<> Library::_start_flow() {
    if (StoryDirector* story = StoryDirector::get()) story->reach(chapter_id, 0);
    if (!_resumed_entry) {
        // The intro is a beat of its own: nothing else answers meanwhile.
        _busy = true;
        co_await eng::wait(values().intro_wait);
        if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(values().card_title, values().card_subtitle);
        co_await _say(text::INTRO);
        // The rule is collected only if the player lacks it, so replaying the intro does not hand
        // it out again.
        if (GameState* gs = GameState::get(); gs && !gs->has_rule("library_rule")) co_await _collect_rule("library_rule");
        // The layout stops any doorplate left over; ours starts after it.
        while (!_layout_done) co_await eng::next_frame();
        if (GameState* gs = GameState::get()) {
            gs->begin_doorplate(300.0);
            gs->save_game("library");
        }
        _busy = false;
    } else {
        toast(RETURN_TOAST, hud_palette::BLOOD);
        while (!_layout_done) co_await eng::next_frame();
        if (GameState* gs = GameState::get()) gs->begin_doorplate(240.0);
    }
    // True here when a save already held all three books. Only the alcove's state is restored; the
    // toast, the sound and the monster's rage belong to the moment the third book is taken in
    // `_take_book`.
    if (_collected.size() >= 3) _open_alcove();
    _hint_for(START_HINT, 8.0);
    _mark_ready();
}

void Library::process(double dt) {
    Chapter::process(dt);
    if (_alcove_light) {
        // The sine moves the energy between 0 and 0.5, one pulse in about 3.5 s. With three books
        // the factor 1.6 raises the peak to 0.8.
        const double k = _collected.size() >= 3 ? 1.6 : 1.0;
        _alcove_light->energy = float((0.25 + 0.25 * std::sin(1.8 * _time)) * k);
    }
    // A lit lantern drains the doorplate four times as fast.
    if (GameState* gs = GameState::get()) gs->lantern_lit = _monster && _monster->chasing;
    _keep_titles_readable();
}

void Library::_keep_titles_readable() {
    const eng::Camera3D* cam = player ? player->camera : nullptr;
    if (!cam) return;
    const GameState* gs = GameState::get();
    const bool flat_view = gs && gs->is_2d;
    const glm::vec3 eye = cam->global_position(), fwd = cam->forward();
    // The height in pixels of something one metre tall seen from one metre away. A view 1080
    // pixels high with a 90 degree field of view gives 1080 / (2 * tan 45°) = 540. Dividing by the
    // depth gives the size further off.
    const float px_per_metre_at_1m = cam->viewport_size().y / (2.0f * std::tan(glm::radians(cam->fov) * 0.5f));
    for (auto& [id, book] : _books) {
        eng::Label3D* label = book.label;
        if (!label) continue;
        float k = 1.0f;
        const bool on_stand = book.node && book.node->visible();
        // Depth along the view direction, not straight-line distance, since perspective shrinks
        // things by depth. It is negative for a title behind the camera.
        const float along = glm::dot(label->global_position() - eye, fwd);
        // The 0.5 m limit leaves out titles behind the eye and keeps the division below away from
        // zero.
        if (on_stand && !flat_view && along > 0.5f) {
            // For example, a pixel size of 0.005 and a font size of 40 make 0.2 m of text. At 30 m
            // with 540 pixels per metre that is 3.6 px, so k becomes 18 / 3.6 = 5.
            const float px = label->pixel_size * float(label->font_size) * px_per_metre_at_1m / along;
            if (px < TITLE_MIN_PX) k = TITLE_MIN_PX / px;
        }
        // Set on every pass, also with k = 1, so a title enlarged earlier returns to its own size
        // when the player comes near, takes the book or switches to the flat view.
        label->set_scale(glm::vec3(k));
    }
}

void Library::on_dimension_changed(bool is_2d) {
    if (env_resource) env_resource->ambient_energy = is_2d ? 1.1f : 0.5f;
    if (_monster) _monster->vision_range = is_2d ? VISION_2D : VISION_3D;
}

void Library::_open_alcove() {
    _alcove_open = true;
    if (_alcove_light) _alcove_light->color = ALCOVE_BRIGHT;
}

// --- books ------------------------------------------------------------------------------------------------

eng::Task<> Library::_take_book(std::string id, bool trap) {
    // The id is a by-value parameter, so the coroutine owns it across its waits; `story_autopilot`
    // passes in a temporary.
    if (_refused() || std::find(_collected.begin(), _collected.end(), id) != _collected.end()) co_return;
    GameState* gs = GameState::get();
    if (!gs) co_return;
    auto it = _books.find(id);
    if (trap) {
        if (_trap_taken) co_return;
        // Besides blocking other actions, `_busy` makes `_on_caught` return at once, so the
        // monster cannot capture the player during the spoken line.
        _busy = true;
        _trap_taken = true;
        gs->set_flag("library_trap", true);
        if (it != _books.end() && it->second.node) it->second.node->hide();
        AudioDirector::sfx("stinger", 0.0);
        AudioDirector::sfx("growl", -2.0);
        screen_flash(Color(0.75f, 0.05f, 0.05f, 1.0f), 0.5, 1.0);
        if (ModeFX* fx = ModeFX::get()) fx->glitch();
        gs->consume_time(CAPTURE_COST);
        // A doorplate the cost emptied has already sent the player on.
        if (_leaving) co_return;
        co_await _say(text::TRAP);
        _busy = false;
        _go_penalty("你抽错了书。");
        co_return;
    }
    _busy = true;
    // The book is recorded in the list and the flag before the first wait, so the count is already
    // right while the line is spoken.
    _collected.push_back(id);
    gs->set_flag("library_books", as_array(_collected));
    if (it != _books.end() && it->second.node) it->second.node->hide();
    AudioDirector::sfx("pickup", -2.0);
    // A book with no entry in `_books` can still be collected; its id then stands in for the
    // title.
    const std::string title = it != _books.end() ? it->second.title : id;
    // The format brings its own brackets, so the title's are stripped first or they would show
    // twice.
    toast(eng::format("找到《%s》。%d / 3", bare_title(title), int(_collected.size())), hud_palette::GOLD);
    co_await _say(book_line(id));
    if (_collected.size() >= 3) {
        _open_alcove();
        toast(ALCOVE_OPEN, hud_palette::CYAN);
        AudioDirector::sfx("fragment", -4.0);
        if (_monster) _monster->enrage();
    }
    _busy = false;
}

// --- the alcove and the exit ---------------------------------------------------------------------------------

eng::Task<> Library::_use_alcove() {
    if (_refused()) co_return;
    // Must come before the book count: after a punishment run the card can be taken while the list
    // is empty, and the player would otherwise be told that three books are missing.
    if (_plate_taken) {
        toast(EMPTY_ALCOVE, hud_palette::PAPER_DIM);
        co_return;
    }
    if (_collected.size() < 3) {
        // The number is how many books are still missing: with one found it is 2. The string is a
        // local of the coroutine, so the pointer from `c_str()` stays valid while `_say` is
        // awaited.
        const std::string line = eng::format(text::ALCOVE_LOCKED, 3 - int(_collected.size()));
        _busy = true;
        co_await _say(SpokenLine{"xiaolong", line.c_str()});
        _busy = false;
        co_return;
    }
    GameState* gs = GameState::get();
    if (!gs) co_return;
    _busy = true;
    // The member and both flags are set before the save below, so the save is made with the card
    // already counted as taken.
    _plate_taken = true;
    gs->set_flag("library_plate", true);
    gs->set_flag("found_forgery", true);
    if (_room_card) {
        _room_card->queue_free();
        // The node is on its way to deletion, so the pointer is cleared to keep later code from
        // using it.
        _room_card = nullptr;
    }
    // The real room card has no rule card of its own (yet): nothing is added or shown.
    const RuleCard card = RuleCatalog::find("doorplate_real") ? gs->add_rule("doorplate_real") : RuleCard();
    gs->save_game("library");
    gs->begin_doorplate(200.0);
    AudioDirector::sfx("fragment", -2.0);
    screen_flash(Color(0.65f, 1.0f, 0.75f, 1.0f), 0.3, 0.8);
    if (!card.empty())
        if (HUD* hud = HUD::get()) co_await hud->show_rule(card, false);
    co_await _say(text::PLATE_TAKEN);
    if (GameState* g = GameState::get()) g->adjust_trust("rodezaza", -4);
    _set_door_open(true);
    AudioDirector::sfx("door", -6.0, 0.9);
    co_await _say(text::DOOR_OPENED);
    _busy = false;
}

eng::Task<> Library::_use_exit() {
    if (_refused()) co_return;
    // The exit depends on the card alone, not on the door's position or the number of books.
    if (!_plate_taken) {
        _busy = true;
        co_await _say(text::EXIT_EMPTY);
        _busy = false;
        co_return;
    }
    if (!_begin_exit()) co_return;
    co_await _finish_exit();
}

void Library::_on_exit_faded() {
    if (GameState* gs = GameState::get()) gs->stop_doorplate();
}

// --- hiding and capture ----------------------------------------------------------------------------------------

eng::Task<> Library::_hide(HideSpot spot) {
    if (_refused() || _hiding) co_return;
    _hiding = true;
    // Keeps `_on_caught` from starting a capture until `do_hide` has finished.
    _busy = true;
    co_await do_hide(std::move(spot), _monster);
    _hiding = false;
    _busy = false;
}

void Library::_on_timer_zero() {
    // The capture is still putting the player back: the punishment run waits for it.
    if (_capturing) {
        // Reached when the time taken in `_on_caught` empties the doorplate. The flag is picked up
        // at the end of that capture, which then calls the base handler directly.
        _timer_zero_pending = true;
        return;
    }
    Chapter::_on_timer_zero();
}

eng::Task<> Library::_on_caught() {
    // No capture inside a beat of the story, nor once the chapter is leaving.
    if (_capturing || _leaving || _busy || !player) co_return;
    _capturing = true;
    // Nothing else answers while the player is thrown back.
    _busy = true;
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(1.0);
    AudioDirector::sfx("growl", 2.0, 0.8);
    player->freeze(true);
    player->shake(0.05f, 1.2f);
    screen_flash(Color(0.8f, 0.05f, 0.05f, 1.0f), 0.55, 0.35);
    if (ModeFX* fx = ModeFX::get()) fx->glitch();
    // Stopped for the whole capture. It is switched on again only if there is a route to put it
    // back on.
    if (_monster) _monster->active = false;
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(0.5);
    GameState* gs = GameState::get();
    if (!gs) co_return;
    // Damage comes before the time cost, so a capture that kills the player takes no seconds from
    // the doorplate.
    gs->damage(GameState::DMG_STORY, CAUGHT_REASON);
    if (gs->hp <= 0) {
        // The base's death handling froze the player and shows the game over.
        _capturing = false;
        co_return;
    }
    gs->consume_time(CAPTURE_COST);
    player->respawn(_spawn_entry());
    player->yaw = glm::pi<double>();
    player->apply_view();
    player->freeze(false);
    if (_monster && !_route.empty()) {
        _monster->reset_to(_route.front(), false);
        _monster->restore_anim_autonomy();
        _monster->active = true;
    }
    _capturing = false;
    _busy = false;
    if (_timer_zero_pending) {
        // The cost emptied the doorplate: now that the player stands again, the run begins.
        _timer_zero_pending = false;
        Chapter::_on_timer_zero();
        co_return;
    }
    toast(THROWN_BACK, hud_palette::BLOOD);
    if (HUD* hud = HUD::get()) co_await hud->fade_from_black(0.5);
}

// --- developer hook ---------------------------------------------------------------------------------------------

void Library::story_autopilot() {
    // An empty `_books` means that there is nothing to take yet.
    if (_busy || _leaving || hud_busy() || _books.empty()) return;
    if (_collected.size() < 3) {
        // Starts one step per call and does not wait for it; `_busy` turns further calls away
        // until the step ends. With `shujian` found, the next call takes `shuchong`. The trap book
        // is never chosen.
        for (const char* id : {"shujian", "shuchong", "shuye"})
            if (std::find(_collected.begin(), _collected.end(), id) == _collected.end()) {
                _take_book(id, false);
                return;
            }
    }
    if (!_plate_taken) {
        _use_alcove();
        return;
    }
    _use_exit();
}
