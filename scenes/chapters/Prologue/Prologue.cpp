/*
 * Runs the room's story as a chain of coroutines over the nodes the builders leave in the member
 * pointers. The talking steps hold _busy across their waits, and _intro_done, _broadcast_done,
 * _lights_out and _inverted record how far the night has gone. The intro leads to free looking
 * around; reading the notice on the phone starts the power cut, which turns the room over and then
 * asks for the chapter's exit. The turn works by moving the room's nodes under a temporary pivot,
 * rotating that, and moving them back.
 */
#include "scenes/chapters/Prologue/Prologue.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/Light3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/story/text/PrologueText.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
namespace text = prologue_text;

namespace {

// The line ranges given to _play() include both ends and follow on from one another: 0–4 is the
// five-line intro, then 5–22, 23–31, 32–46 and 47–48. Moving one boundary means moving its
// neighbour too.
constexpr const char* SCRIPT = "ch0_typhoon_606";

void toast(const std::string& s, Color c) {
    if (HUD* hud = HUD::get()) hud->notify(s, c);
}

const Color ORANGE_RED(0.9f, 0.3f, 0.1f, 1.0f);

}  // namespace

Prologue::Prologue() : Chapter("Prologue", PATH) {}

// --- building ----------------------------------------------------------------------------------

void Prologue::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.01f, 0.012f, 0.018f, 1.0f);
        env_resource->ambient_energy = 0.78f;
        env_resource->glow_enabled = false;
        env_resource->fog_density = 0.028f;
    }
    // The builders fill the member pointers (_phone, _cards, _panzi, _colas and so on) that
    // _register_interactables() passes on, so they must run before it. Its loop runs over
    // _colas.size() and would register no cans if it came first.
    _build_shell();
    _build_window_and_outside();
    _build_door_wall();
    _build_furniture();
    _build_table_things();
    _build_figures();
    _spawn();
    _register_interactables();
    _finish_build();
    // The wall clock keeps the night's time.
    if (GameState* gs = GameState::get())
        gs->clock_changed.connect(this, [this](const std::string& t) {
            // The signal only brings changes; the first text comes from clock_text() when
            // _build_door_wall() makes the label.
            if (_clock) _clock->text = t;
        });
}

void Prologue::exit_tree() {
    if (_drift) _drift->kill();
    Chapter::exit_tree();
}

void Prologue::on_dimension_changed(bool is_2d) {
    // The overhead camera of the flat view looks down through whatever is
    // above the room: the ceiling, or after the turn the old floor.
    eng::Node3D* above = _inverted ? _floor : _ceiling;
    eng::Node3D* below = _inverted ? _ceiling : _floor;
    if (above) above->set_visible(!is_2d);
    // Shown in both views, because the slabs swap roles: a ceiling hidden in the flat view before
    // the turn is the ground after it and has to come back.
    if (below) below->show();
}

// --- start -------------------------------------------------------------------------------------

eng::Task<> Prologue::_start_flow() {
    GameState* gs = GameState::get();
    if (gs) gs->set_mode(false);
    if (StoryDirector* story = StoryDirector::get()) story->set_chapter("prologue", 0);
    if (gs) {
        gs->chapter = "prologue";
        gs->set_checkpoint(PATH, "intro");
    }
    if (_resumed()) {
        // A resumed chapter skips the card, the cutscene and the intro lines. Setting the mark
        // here makes _ready() true at once, and _on_phone() makes up for the skipped lines.
        _intro_done = true;
        _hint_for(TORCH_HINT, 6.0);
        co_return;
    }
    co_await eng::wait(values().intro_wait);
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.12);
        a->set_rain_level(0.7);
    }
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(values().card_title, values().card_subtitle);
    if (StoryDirector* story = StoryDirector::get()) co_await story->cutscene(values().cutscene, true, this);
    call_deferred([this] { _play_intro_lines(); });
}

// Can be started by _start_flow() and by story_autopilot(), so it turns away a second start
// itself. _busy is set before the first wait, so a call that arrives while the lines play finds it
// set.
eng::Task<> Prologue::_play_intro_lines() {
    if (_busy || _intro_done) co_return;
    _busy = true;
    co_await _play(SCRIPT, 0, 4);
    _busy = false;
    _intro_done = true;
    _advance_story(1);
    _hint_for(ROOM_HINT, 9.0);
}

// --- handlers ----------------------------------------------------------------------------------

eng::Task<> Prologue::_on_phone() {
    if (_refused()) co_return;
    _busy = true;
    if (_broadcast_done) {
        co_await _say(text::PHONE_DEAD);
        _busy = false;
        co_return;
    }
    GameState* gs = GameState::get();
    // The flag is kept in GameState, _broadcast_done only in this scene, so the notice may count
    // as read while the broadcast has yet to play. Then a short reminder leads into the lines, and
    // the rule is not collected again.
    if (gs && gs->get_flag("saw_notice").as_bool(false)) {
        co_await _say(text::NOTICE);
        co_await _play(SCRIPT, 5, 22);
    } else {
        if (gs) gs->set_flag("saw_notice", true);
        co_await _collect_rule("typhoon_notice");
        // After a fresh intro its five lines have just been heard.
        co_await _play(SCRIPT, _resumed() ? 0 : 5, 22);
    }
    _advance_story(2);
    _busy = false;
    // The power cut runs as a coroutine of its own after this one has let go of _busy, and takes
    // the lock again itself.
    call_deferred([this] { _start_power_cut(); });
}

eng::Task<> Prologue::_on_cards() {
    if (_refused()) co_return;
    _busy = true;
    co_await _say(text::CARDS);
    if (GameState* gs = GameState::get()) {
        gs->set_flag("saw_cards", true);
        gs->adjust_trust("panzi", 2);
        // The tip about switching views is shown once; its flag in GameState keeps later looks at
        // the cards quiet.
        if (!gs->get_flag("cards_hint").as_bool(false)) {
            gs->set_flag("cards_hint", true);
            toast("按「3D/2D」切面：2D 里能看见 3D 看不见的东西。", UIStyle::CYAN);
        }
    }
    _busy = false;
}

eng::Task<> Prologue::_on_torch() {
    GameState* gs = GameState::get();
    if (_refused() || !gs || gs->has_torch) co_return;
    _busy = true;
    AudioDirector::sfx("pickup", -2.0);
    gs->give_torch();
    if (_torch) {
        _torch->queue_free();
        // Cleared along with the queued deletion, so the member doesn't keep pointing at a node
        // about to go.
        _torch = nullptr;
    }
    toast("手电到手。天黑之后按「手电」就能照路。", UIStyle::GOLD);
    gs->set_flag("took_torch", true);
    set_chapter_actions(_current_actions());
    co_await _say(text::TORCH);
    _busy = false;
}

eng::Task<> Prologue::_on_window() {
    if (_refused()) co_return;
    _busy = true;
    AudioDirector::sfx("whisper", -8.0);
    if (_lights_out) {
        co_await _say(text::WINDOW_DARK);
    } else {
        co_await _say(text::WINDOW);
        screen_flash(Color(0.45f, 0.04f, 0.05f, 1.0f), 0.18, 0.8);
        if (GameState* gs = GameState::get()) gs->set_flag("saw_lantern", true);
        co_await _say(text::WINDOW_VOICE);
    }
    _busy = false;
}

eng::Task<> Prologue::_on_door() {
    if (_refused()) co_return;
    _busy = true;
    // Arrays of different lengths are different types, and the conditional operator needs one
    // common type, hence the span on both sides.
    co_await _say(_lights_out ? std::span<const SpokenLine>(text::DOOR_DARK) : std::span<const SpokenLine>(text::DOOR));
    _busy = false;
}

eng::Task<> Prologue::_on_panzi() {
    if (_refused()) co_return;
    _busy = true;
    co_await _say(text::PANZI);
    // The choice is an index into answers: 0 comforts (+8 trust), 1 dismisses (−8). Without a HUD
    // it stays −1, and the talk ends with no reply and no change in trust.
    int pick = -1;
    eng::Array answers;
    answers.push_back(eng::Variant(text::PANZI_COMFORT));
    answers.push_back(eng::Variant(text::PANZI_DISMISS));
    if (HUD* hud = HUD::get()) pick = co_await hud->choose(text::PANZI_QUESTION, std::move(answers));
    GameState* gs = GameState::get();
    if (pick == 0) {
        if (gs) gs->adjust_trust("panzi", 8);
        co_await _say(text::PANZI_COMFORTED);
    } else if (pick == 1) {
        if (gs) gs->adjust_trust("panzi", -8);
        co_await _say(text::PANZI_DISMISSED);
    }
    _busy = false;
}

eng::Task<> Prologue::_on_zeng() {
    if (_refused()) co_return;
    _busy = true;
    co_await _say(text::ZENG);
    if (GameState* gs = GameState::get()) gs->set_flag("zeng_call", true);
    _busy = false;
}

void Prologue::_on_cola(int which) {
    // Only an open line or panel stops the can; the chapter's own beats do not.
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) {
        toast("先把话听完。", UIStyle::BLOOD);
        return;
    }
    GameState* gs = GameState::get();
    // Taken slots are set to null and not erased, because each callback holds its index from
    // registration. With can 0 gone, index 1 still means the second can.
    if (!gs || which < 0 || which >= int(_colas.size()) || !_colas[size_t(which)]) return;
    if (!gs->pick_cola()) {
        toast("拿不下了。", UIStyle::BLOOD);
        return;
    }
    AudioDirector::sfx("pickup", -2.0, 0.9);
    toast("塞进包里一瓶百事。", UIStyle::GOLD);
    _colas[size_t(which)]->queue_free();
    _colas[size_t(which)] = nullptr;
    // _build_table_things() pushes one can and one anchor per round, so the same index fits both
    // vectors.
    if (eng::Node3D* can = _cans[size_t(which)]) can->queue_free();
    _cans[size_t(which)] = nullptr;
}

// --- the power cut, the turn and the way out -----------------------------------------------------

eng::Task<> Prologue::_start_power_cut() {
    // Marked before the first wait, so a second call while the scene is running stops here.
    if (_broadcast_done || _leaving) co_return;
    _broadcast_done = true;
    _busy = true;
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.6);
        a->set_heart_bpm(84.0);
    }
    // Three flickers.
    for (int i = 0; i < 3; ++i) {
        AudioDirector::sfx("crackle", -4.0);
        screen_flash(Color(0.0f, 0.0f, 0.0f, 1.0f), 0.5, 0.25);
        if (_room_light) _room_light->energy = 0.2f;
        // One flicker is 0.3 s at energy 0.2 and 0.45 s back at ROOM_LIGHT (1.25); the three take
        // 2.25 s.
        co_await eng::wait(0.3);
        if (_room_light) _room_light->energy = float(ROOM_LIGHT);
        co_await eng::wait(0.45);
    }
    // Lights out, and the view stays in 3D.
    _lights_out = true;
    if (_tube) _tube->hide();
    if (_room_light) _room_light->energy = 0.0f;
    AudioDirector::sfx("thunder");
    screen_flash(Color(0.0f, 0.0f, 0.0f, 1.0f), 0.9, 0.8);
    if (ModeFX* fx = ModeFX::get()) fx->glitch();
    lock_mode(LOCK_REASON);

    co_await _play(SCRIPT, 23, 31);
    _advance_story(3);
    if (GameState* gs = GameState::get()) gs->set_flag("darkness", true);

    // The lantern drifts to the window.
    if (_lantern) {
        // Kept in a member so that _invert_space() or exit_tree() can stop it; the story doesn't
        // wait for its 6 s. The lantern comes from z −8.2 to −5.6, which leaves it 1.4 m outside
        // the window wall at −4.2.
        _drift = create_tween();
        const eng::Weak<eng::Node3D> lantern(_lantern);
        _drift->tween_method<glm::vec3>(
            [lantern](glm::vec3 p) {
                if (eng::Node3D* l = lantern.get()) l->set_position(p);
            },
            _lantern->position(), LANTERN_WINDOW, 6.0);
    }
    co_await eng::wait(1.6);
    AudioDirector::sfx("growl", -2.0);
    screen_flash(ORANGE_RED, 0.35, 0.9);
    co_await eng::wait(1.0);
    if (StoryDirector* story = StoryDirector::get()) co_await story->cutscene("ch0_invert", true, this);
    co_await _play(SCRIPT, 32, 46);

    co_await _invert_space();
    co_await _play(SCRIPT, 47, 48);

    // The frame's exit: the fade, the flag, the dorm hall as the place to
    // continue, the save and the request. The chapter is still busy, so
    // the exit opens from here.
    _busy = false;
    if (!_begin_exit()) co_return;
    co_await _finish_exit();
}

// The last story stage: 1 follows the intro, 2 the notice, 3 the darkness, 4 the fade out.
// story_autopilot() sets the same 4 when it skips the exit.
void Prologue::_on_exit_faded() { _advance_story(4); }

eng::Task<> Prologue::_invert_space() {
    AudioDirector::sfx("tear");
    if (ModeFX* fx = ModeFX::get()) fx->glitch();
    if (player) player->freeze(true);
    // The drift has to stop before the lantern changes parent, because it writes local positions.
    // Under the pivot at y 1.55 the window height 2.2 becomes 0.65; a tween still writing 2.2
    // would lift the lantern 1.55 m too high.
    if (_drift) _drift->kill();
    _drift.reset();

    _hang_under_pivot();
    // The player stands still in the middle while the room rolls over him.
    if (player) {
        player->respawn({0.0f, 0.2f, 0.0f});
        player->yaw = glm::pi<double>();
        player->pitch = 0.0;
        player->apply_view();
    }
    // Made after _hang_under_pivot(), so it stays still while the room turns. Its top is at y 0
    // (centre −0.05, 0.1 thick), the height of the floor that is swinging away from under the
    // player.
    auto support = std::make_unique<eng::Node3D>("Support");
    _support = add_child(std::move(support));
    Build::collider(_support, {1.2f, 0.1f, 1.2f}, {0.0f, -0.05f, 0.0f});

    auto turn = create_tween();
    const eng::Weak<eng::Node3D> pv(_pivot);
    turn->tween_method(
        [pv](double deg) {
            if (eng::Node3D* p = pv.get()) p->set_rotation(glm::vec3(float(glm::radians(deg)), 0.0f, 0.0f));
        },
        0.0, 180.0, TURN_TIME);
    turn->set_ease(eng::Ease::InOutCubic);
    // Four tears 0.55 s apart while the room rolls, then 0.6 s more: 2.8 s
    // in all, the turn itself over after 2.6.
    for (int i = 0; i < 4; ++i) {
        screen_flash(ORANGE_RED, 0.35, 0.4);
        if (ModeFX* fx = ModeFX::get()) fx->pulse_tear(1.0);
        co_await eng::wait(TEAR_GAP);
    }
    // The tween itself is not awaited, so the waits must outlast TURN_TIME. With a turn longer
    // than 2.8 s, _settle_inverted() would snap the room to its end and free the pivot in
    // mid-turn.
    co_await eng::wait(SETTLE_WAIT);
    _settle_inverted();
    if (player) player->freeze(false);
    screen_flash(ORANGE_RED, 0.5, 0.9);
}

void Prologue::_hang_under_pivot() {
    // Everything hanging directly under the level goes under the turning
    // point, keeping its place in the world; the player, the environment
    // (no 3D node), the flat light and the room's own lights stay.
    auto pivot = std::make_unique<eng::Node3D>("TurningPoint");
    // PIVOT has to stay at half of WALL_H (3.1 / 2 = 1.55), or the ceiling's underside would not
    // land at y 0.
    pivot->set_position(PIVOT);
    _pivot = add_child(std::move(pivot));
    // Collected first and moved afterwards, since moving a node changes the list of children being
    // walked.
    std::vector<eng::Node3D*> moving;
    for (const eng::NodePtr& c : children()) {
        auto* n = dynamic_cast<eng::Node3D*>(c.get());
        // The pivot is already a child of the level by now and must not be moved under itself.
        if (!n || n == _pivot || n == player || n == pixel_light) continue;
        // Only lights directly under the level stay behind; the lantern's own light is its child
        // and travels with it. Nodes waiting for deletion, such as a can just taken, are left
        // alone.
        if (dynamic_cast<eng::Light3D*>(n) || n->is_queued_for_deletion()) continue;
        moving.push_back(n);
    }
    for (eng::Node3D* n : moving) _move_keeping_place(n, _pivot);
}

// Moves n, which must have a parent, to another one without a visible jump. The world transform is
// read while the old parent still counts, and the local pointer owns the node between the two
// parents.
void Prologue::_move_keeping_place(eng::Node3D* n, eng::Node* to) {
    const glm::mat4 world = n->global_transform();
    eng::NodePtr owned = n->parent()->remove_child(n);
    auto* m = static_cast<eng::Node3D*>(to->attach_child(std::move(owned)));
    m->set_global_transform(world);
}

void Prologue::_settle_inverted() {
    // The room settles once; a second call would hang it on a new pivot and turn it back.
    if (_inverted) return;
    _inverted = true;
    if (!_pivot) {
        // Staged at once (developer shots): the turn's end without the turn,
        // after the power cut as the turn always is.
        _lights_out = true;
        if (_tube) _tube->hide();
        if (_room_light) _room_light->energy = 0.0f;
        _hang_under_pivot();
        if (player) {
            player->respawn({0.0f, 0.05f, 0.0f});
            player->yaw = glm::pi<double>();
            player->apply_view();
        }
    }
    // Sets the exact half turn, wherever the tween's last step left it. Around the pivot, (x, y,
    // z) becomes (x, 3.1 − y, −z): the ceiling's underside goes from 3.1 to 0, the floor's top
    // from 0 to 3.1, and the window wall from z −4.2 to 4.2.
    _pivot->set_rotation(glm::vec3(glm::pi<float>(), 0.0f, 0.0f));
    // Back under the level where the turn left them: upside down around the
    // player, whose feet now rest on what was the ceiling (its underside at
    // the old floor's height).
    std::vector<eng::Node3D*> turned;
    for (const eng::NodePtr& c : _pivot->children())
        if (auto* n = dynamic_cast<eng::Node3D*>(c.get())) turned.push_back(n);
    for (eng::Node3D* n : turned) _move_keeping_place(n, this);
    // Freed only once the room has moved out, because a node owns its children and would take them
    // along.
    _pivot->queue_free();
    _pivot = nullptr;
    // No longer needed: the turned ceiling slab and its collider now fill y −0.1 to 0, just where
    // the support was.
    if (_support) {
        _support->queue_free();
        _support = nullptr;
    }
    // Outside there is only a dark red moon.
    _moon = make_child<eng::Node3D>("Moon");
    _moon->set_position({1.4f, 2.4f, 24.0f});  // seen through the window, which now faces +z
    Build::sphere(_moon, 2.4f, glm::vec3(0.0f), Color(0.55f, 0.06f, 0.06f, 1.0f), 1.6);
    Build::sphere(_moon, 3.4f, glm::vec3(0.0f), Color(0.6f, 0.05f, 0.05f, 0.15f), 0.8);
    Build::light(this, {0.0f, 2.0f, 3.6f}, Color(0.9f, 0.2f, 0.15f, 1.0f), 0.6f, 7.0f);
    const GameState* gs = GameState::get();
    // _inverted has just swapped which slab is overhead, so the visibility is worked out again for
    // the current view. Without a GameState it counts as 3D.
    on_dimension_changed(gs && gs->is_2d);
}

// --- developer hooks --------------------------------------------------------------------------------

void Prologue::story_autopilot() {
    // Takes at most one step per call, the first one still open: the intro, the phone, the cards,
    // the end. It doesn't wait for the coroutine it starts; _busy and the HUD hold back later
    // calls meanwhile.
    if (_busy) return;
    const HUD* hud = HUD::get();
    if (hud && hud->is_busy()) return;
    GameState* gs = GameState::get();
    if (!_intro_done) {
        if (!(hud && hud->dialogue_active)) _play_intro_lines();
        return;
    }
    if (!_broadcast_done) {
        _on_phone();
        return;
    }
    if (gs && !gs->get_flag("saw_cards").as_bool(false)) {
        _on_cards();
        return;
    }
    if (_lights_out && gs) {
        // The end is only recorded, as stage and flag, without the fade or the exit; the flag also
        // makes story_transitioning() false.
        _advance_story(4);
        gs->set_flag("prologue_done", true);
    }
}

bool Prologue::story_transitioning() const {
    const GameState* gs = GameState::get();
    // Without a GameState the flag can't be read, so once the lights are out this stays true.
    return _lights_out && !(gs && gs->get_flag("prologue_done").as_bool(false));
}
