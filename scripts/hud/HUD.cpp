/*
 * Builds the overlay out of its pieces and stands between them and the rest of the game, so most
 * calls pass straight on to one piece. The constructor makes the pieces and the view, ready()
 * hangs their controls in the view's slots, and process() moves them on and ends with the view.
 * Input comes first through the tree hook set in enter_tree(), with unhandled_input() as a second
 * way in. Levels attach with bind_world() and leave with unbind_world(), while GameState and the
 * story director are followed through signals. The pieces share state through plain flags on the
 * overlay, so the order in which these are set and read matters.
 */
#include "scripts/hud/HUD.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/os/App.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HudActions.h"
#include "scripts/hud/HudChat.h"
#include "scripts/hud/HudChoice.h"
#include "scripts/hud/HudDialogue.h"
#include "scripts/hud/HudEffects.h"
#include "scripts/hud/HudFilm.h"
#include "scripts/hud/HudItems.h"
#include "scripts/hud/HudLayout.h"
#include "scripts/hud/HudLoading.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudPanels.h"
#include "scripts/hud/HudPause.h"
#include "scripts/hud/HudPickup.h"
#include "scripts/hud/HudRouting.h"
#include "scripts/hud/HudRulebook.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudToasts.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/HudWave.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/state/GameState.h"
#include "scripts/hud/StoryCG.h"
#include "scripts/story/StoryDirector.h"

// The two constants belong to different classes and must change together. If they part, the build
// stops here instead of the cutscene landing on another layer.
static_assert(StoryCG::LAYER == HUD::CG_LAYER, "the cutscene player draws on the overlay's cutscene layer");

// Every piece of the overlay, built with it and freed after it.
struct HudPieces {
    // These constructors run while the overlay is still in its own initializer list: its piece
    // references are not yet bound, and its signals and flags are not yet built. A piece may keep
    // the reference to hud here but must not read through it until later.
    explicit HudPieces(HUD& hud)
        : actions(hud), status(hud), touch_layout(hud), routing(hud), modal(hud), chat(hud), dialogue(hud),
          choice(hud), rulebook(hud), pause(hud), film(hud), wave(hud), items(hud), pickup(hud) {}
    HudActions actions;
    HudStatus status;
    HudLayout touch_layout;
    HudRouting routing;
    HudModal modal;
    HudLoading loading;
    HudFlash flash_cover;
    HudBlack fade_rect;
    HudHurt hurt;
    HudToasts toasts;
    HudChapterCard chapter_card;
    HudGameOver game_over;
    HudChat chat;
    HudDialogue dialogue;
    HudChoice choice;
    HudRulebook rulebook;
    HudPause pause;
    HudFilm film;
    HudWave wave;
    HudItems items;
    HudPickup pickup;
};

// Each reference below is bound into the object _pieces owns, which works because _pieces is
// declared ahead of them all. A new piece needs its member in HudPieces, its reference in the
// class and its line here.
HUD::HUD()
    : eng::Node("HUD"),
      _pieces(std::make_unique<HudPieces>(*this)),
      actions(_pieces->actions),
      status(_pieces->status),
      touch_layout(_pieces->touch_layout),
      routing(_pieces->routing),
      modal(_pieces->modal),
      loading(_pieces->loading),
      flash_cover(_pieces->flash_cover),
      fade_rect(_pieces->fade_rect),
      hurt(_pieces->hurt),
      toasts(_pieces->toasts),
      chapter_card(_pieces->chapter_card),
      game_over(_pieces->game_over),
      chat(_pieces->chat),
      dialogue(_pieces->dialogue),
      choice(_pieces->choice),
      rulebook(_pieces->rulebook),
      pause(_pieces->pause),
      film(_pieces->film),
      wave(_pieces->wave),
      items(_pieces->items),
      pickup(_pieces->pickup) {
    // The overlay's frame must go on while the tree is paused, or the pause panel, fades and
    // loading screen would stand still with the game.
    set_process_mode(eng::ProcessMode::Always);
    // The view exists from here on, but its slots are asked for only after ready() has called
    // build().
    _view = std::make_unique<HudView>(*this);
    cg = make_child<StoryCG>();
    // Passes the player's end on as the overlay's own signal, so whoever waits through
    // StoryOverlay needs to know nothing of the player.
    cg->finished.connect(this, [this] { cg_finished.emit(); });
}

// Defaulted here rather than in the header because the unique_ptr members need the full HudPieces
// and HudView types to delete them. Members go in reverse order of declaration, so the view is
// freed before the pieces.
HUD::~HUD() = default;

// --- calls handed to the pieces -------------------------------------------------------

void HUD::set_look_layer_active(bool v) {
    routing.look_layer_active = v;
    _show_marks();
}

// Works out both marks afresh from the flags, so it can be called in any order and any number of
// times. The null checks cover calls that come before the view and the status lines are built.
void HUD::_show_marks() {
    // Nothing is aimed at while pointer input goes to a level's own controls
    // (the werewolf table), nor in a flat level, which is moved and tapped:
    // the aiming mark would stand over what the level draws.
    if (_view && _view->crosshair()) _view->crosshair()->set_visible(routing.look_layer_active && !_flat_look);
    // A flat level owns its canvas up to the top edge (the run's progress
    // bar, the table's far seat): the clock line stands over the 3D levels.
    if (eng::Label* clock = status.clock_label()) clock->set_visible(!_flat_look);
}
void HUD::force_close_modal() { modal.close(); }
void HUD::_close_modal() { modal.close(); }
glm::vec2 HUD::get_move() const { return routing.get_move(); }
bool HUD::is_running() const { return routing.is_running(); }
glm::vec2 HUD::take_look() { return routing.take_look(); }
void HUD::close_modal_and_emit_choice(int index) { choice.close_modal_and_emit_choice(index); }
void HUD::confirm_prompt(const std::string& text) { choice.finish_prompt(text); }
eng::Label* HUD::dialogue_name() const { return dialogue.name_label(); }
eng::RichTextLabel* HUD::dialogue_body() const { return dialogue.body(); }
bool HUD::_typing() const { return dialogue.typing(); }
eng::Task<> HUD::show_rule(const RuleCard& card, bool auto_back) { return rulebook.show_rule(card, auto_back); }
eng::Task<> HUD::show_rule(eng::Dict record, bool auto_back) { return rulebook.show_rule(std::move(record), auto_back); }
eng::Task<> HUD::show_rule(const std::string& id, bool auto_back) { return rulebook.show_rule_id(id, auto_back); }
// A string literal matches this overload exactly, so no conversion to one of the other parameter
// types has to be weighed.
eng::Task<> HUD::show_rule(const char* id, bool auto_back) { return rulebook.show_rule_id(id, auto_back); }
eng::Task<> HUD::open_rulebook() { return rulebook.open_rulebook(); }
void HUD::debug_flip_active_card() { rulebook.debug_flip_active_card(); }
void HUD::debug_unmirror_active_card() { rulebook.debug_unmirror_active_card(); }
RuleCardView* HUD::_active_card() const { return rulebook.active_card(); }
bool HUD::loading_visible() const { return loading.visible; }
void HUD::toggle_pause() { pause.toggle(); }
void HUD::show_free_map(bool v) { wave.show_free_map(v); }
void HUD::set_wave_visible(bool v) { wave.set_wave_visible(v); }
void HUD::set_wave_info(int wave_no, int next_sec, int alive) { wave.set_wave_info(wave_no, next_sec, alive); }
void HUD::set_gun_ui(bool v) { actions.set_gun_ui(v); }
// The buttons are told on each call, the item bar just on a change. After 7 and 30, a second 7 and
// 30 returns early, while 6 and 30 rebuilds the bar. The remembered pair starts at -1, so a first
// real count gets through.
void HUD::set_ammo(int ammo, int reserve) {
    actions.set_ammo(ammo, reserve);
    // The item bar counts the same rounds; when they change it follows now,
    // not at its next poll, so the two never show different numbers.
    if (ammo == _ammo_shown && reserve == _reserve_shown) return;
    _ammo_shown = ammo;
    _reserve_shown = reserve;
    refresh_items();
}
void HUD::set_crouch(bool v) { actions.set_crouch(v); }
void HUD::set_aiming_ui(bool v) { actions.set_aiming_ui(v); }
void HUD::set_interact_label(std::string text) { actions.set_interact_label(text); }
void HUD::show_action(const std::string& id, bool show, const std::string& label) { actions.show_action(id, show, label); }
void HUD::set_prompt(std::string text, bool talk) { status.set_prompt(text, talk); }
void HUD::clear_prompt() { status.clear_prompt(); }
void HUD::set_prompt_target(bool has, glm::vec2 base, glm::vec2 top) {
    const float k = ui_scale();
    // Callers give window pixels while the row is placed in layout units. In a 1920 × 1080 window
    // k is 1.5, so a base of (960, 540) becomes (640, 360). The scale is 1 for an empty window, so
    // this does not divide by zero.
    status.set_prompt_target(has, base / k, top / k);
}
void HUD::set_hint(std::string text) { status.set_hint(text); }
void HUD::set_mode_hint(std::string text) { status.set_mode_hint(text); }
void HUD::set_mirror_mode_visible(bool v) { status.set_mirror_mode_visible(v); }
void HUD::set_flat_look(bool v) {
    film.set_flat_look(v);
    // Comes after the film call because the marks are worked out from _flat_look as it stands at
    // this moment.
    _show_marks();
}
void HUD::open_layout_editor() { touch_layout.open_layout_editor(); }
void HUD::open_layout_editor_from_title() { touch_layout.open_layout_editor_from_title(); }
void HUD::close_layout_editor() { touch_layout.close_layout_editor(); }
bool HUD::layout_editing() const { return touch_layout.editing(); }
void HUD::refresh_items() { items.refresh(); }
std::vector<eng::Dict> HUD::_item_list() const { return items.item_list(); }
void HUD::drink_begin() { items.drink_begin(); }
void HUD::drink_set(double k) { items.drink_set(k); }
void HUD::drink_end() { items.drink_end(); }
void HUD::toggle_pickup_panel() { pickup.toggle(); }
void HUD::hide_pickup_panel() { pickup.hide(); }
bool HUD::pickup_panel_open() const { return pickup.shown(); }
void HUD::setup_net_chat() { chat.setup(); }
void HUD::open_net_chat() { chat.open(); }
void HUD::close_net_chat() { chat.close(); }
bool HUD::net_chat_open() const { return chat.is_open(); }

// The order inside the hook is the order of priority: the first part that returns true takes the
// event and the ones below never see it. The returned number is kept so that exit_tree() can take
// the hook out again.
void HUD::enter_tree() {
    if (eng::SceneTree* t = tree())
        _hook = t->add_input_hook([this](const eng::InputEvent& ev) {
            _view->sync();  // the controls below see the state as it is now
            // The layout editor holds the keys while it is open.
            if (touch_layout.editor_hook(ev)) return true;
            // A held stick takes its own finger's drags before anything else.
            if (joystick && joystick->watch_input(ev)) return true;
            return routing.route(ev);
        });
}

void HUD::exit_tree() {
    // The hook holds a pointer to this overlay, so it must not outlive its stay in the tree. Zero
    // stands for no hook, which makes a second exit harmless.
    if (_hook != 0 && tree()) tree()->remove_input_hook(_hook);
    _hook = 0;
    // A cutscene still waited on can no longer end through this overlay:
    // its waiter goes on now rather than hanging on a signal that dies.
    cg_finished.cancel_waiters();
}

// The view is built first because each later build asks it for a slot. The marks wait until
// build_controls() has built the status lines, and the services come last because connecting at
// once pushes the current state into the buttons, the status lines and the view.
void HUD::ready() {
    _view->build();
    build_controls();
    dialogue.build(_view->slot("dialogue"));
    film.build(_view->slot("film"));
    wave.build(_view->slot("wave"), _view->slot("minimap"));
    pause.build(_view->slot("pause_panel"));
    items.build(_view->slot("item_bar"));
    pickup.build(_view->slot("pickup_panel"));
    _show_marks();
    connect_services();
    connect_story();
}

// The touch controls and status lines hang in their slots of the gameplay
// layer; the saved layout places them.
void HUD::build_controls() {
    // The stick doubles as the sign that the controls are built, so a second call does not hang
    // another set in the slots.
    if (joystick) return;
    if (eng::Control* slot = _view->slot("joystick")) {
        joystick = slot->add_child(std::make_unique<PixelJoystick>());
        joystick->run_threshold = HudRouting::RUN_PUSH;
        // set_joystick_visible() may have been called before there was a stick. It keeps the wish
        // in joystick_visible, and this applies it.
        joystick->set_visible(joystick_visible);
    }
    actions.build(_view->slot("action_buttons"));
    status.build(*_view);
    touch_layout.build(*_view);
    touch_layout.load();
    // Placing needs both the controls from build() and the positions from load(), so it comes
    // last.
    touch_layout.apply();
}

// GameState may come into being after the overlay in tests; the frame
// connects once it finds it.
void HUD::connect_services() {
    // process() calls this each frame. Without the flag every frame would connect again, and one
    // notice would then show as many toasts.
    if (_connected) return;
    GameState* gs = GameState::get();
    if (!gs) return;
    _connected = true;
    gs->notify_requested.connect(this, [this](const std::string& text, const eng::Color& c) { notify(text, c); });
    gs->hp_changed.connect(this, [this](int) { flash(eng::Color(0.7f, 0.05f, 0.08f, 1.0f), 0.4, 0.5); });
    gs->player_hurt.connect(this, [this](glm::vec3 from) { hurt_flash(from); });
    gs->mode_changed.connect(this, [this](bool) {
        actions._set_mode_ui();
        status.follow_mode();
    });
    gs->fragment_gained.connect(this, [this](const std::string&) { status.refresh_fragments(); });
    gs->rule_collected.connect(this, [this](const RuleCard&) { _view->refresh_rulebook_text(); });
    gs->torch_changed.connect(this, [this](bool) { actions.refresh_torch(); });
    gs->items_changed.connect(this, [this] { refresh_items(); });
    gs->clock_changed.connect(this, [this](const std::string& text) { status.show_clock(text); });
    gs->daylight_changed.connect(this, [this](double) { status.refresh_clock(); });
    // The signals tell of changes from now on, not of what already holds. A torch lit or a
    // fragment gained before the overlay connected is therefore read once here.
    actions._set_mode_ui();
    actions.refresh_torch();
    status.refresh_fragments();
    status.refresh_clock();
    _view->refresh_rulebook_text();
}

// The story director may likewise come later (tests); the cutscene layer
// follows its hand-over signals once it is there.
void HUD::connect_story() {
    // Guards against a second connection, which would start each cutscene twice.
    if (_story_connected) return;
    StoryDirector* sd = StoryDirector::get();
    if (!sd) return;
    _story_connected = true;
    sd->play_2d.connect(this, [this](const std::string& id) { _on_play_2d(id); });
    sd->end_2d.connect(this, [this] { _on_end_2d(); });
}

// --- the frame ----------------------------------------------------------------

void HUD::process(double dt) {
    // Both calls return at once when their connection stands, so asking each frame costs little
    // and catches a service that appears late.
    connect_services();
    connect_story();
    if (loading.visible) loading.tick(dt);
    hurt.tick(dt);
    flash_cover.tick(dt);
    fade_rect.tick(dt);
    toasts.tick(dt);
    chapter_card.tick(dt);
    actions.tick(dt);
    items.tick(dt);
    pickup.tick(dt);
    dialogue.tick(dt);
    // Must follow dialogue.tick(), so that it sees the box as this frame leaves it. With frames of
    // 0.05 s the count after the box hides runs 0.05, 0.10, 0.15, and the controls stay aside
    // until it reaches DIALOGUE_GRACE.
    since_dialogue = dialogue.box_visible() ? 0.0 : since_dialogue + dt;
    film.apply();
    // A window of another size or shape: the controls are placed again, so
    // each stays clamped inside the new layout space.
    if (screen_size() != _laid_out_for) {
        // The remembered size starts at 0 × 0, so the first frame places the controls once. The
        // comparison is in layout units: a window going from 1280 × 720 to 2560 × 1440 keeps the
        // same layout space and nothing is placed again.
        _laid_out_for = screen_size();
        touch_layout.apply();
    }
    // Comes last so that the view works from the state the ticks above have settled.
    _view->update(dt);
}

bool HUD::unhandled_input(const eng::InputEvent& ev) {
    // Chat and the card-flip key are asked before the look layer check, because they answer
    // whether or not that layer exists.
    if (chat.unhandled_key(ev)) return true;
    if (rulebook.flip_key(ev)) return true;
    if (_view->has_look_layer()) return false;
    // Without an interface to route pointers (bare tools), the overlay's
    // own layers answer the events no one else took: the modal layer
    // takes every one, the look layer the rest.
    if (modal_open && ev.is_pointer()) {
        routing.look_input(ev);  // lets go of a look touch held from before the panel
        return true;
    }
    if (ev.is_pointer()) return routing.look_input(ev);
    return false;
}

float HUD::ui_scale(glm::vec2 window) {
    // A window without a size, as may occur while it is minimized, counts as scale 1, since
    // callers divide by the result.
    if (window.x <= 0.0f || window.y <= 0.0f) return 1.0f;
    // The smaller ratio keeps the whole design in view. A 1600 × 720 window gives min(1.25, 1) = 1
    // and a layout of 1600 × 720; a 1024 × 768 window gives min(0.8, 1.07) = 0.8 and a layout of
    // 1280 × 960.
    return std::min(window.x / DESIGN_W, window.y / DESIGN_H);
}

// The window the overlay's layer covers.
glm::vec2 HUD::window_size() const { return eng::Gui::window_size(); }

glm::vec2 HUD::screen_size() const { return window_size() / ui_scale(); }

void HUD::set_world_words(std::vector<eng::Rect2> words) {
    // The parameter is empty-handed after the move, so the status piece is given the stored list.
    // An empty list clears the signs of the previous frame.
    _world_words = std::move(words);
    status.keep_clock_off(_world_words);
}

// --- world binding ------------------------------------------------------------------

HudWorld* HUD::world_hooks() const { return dynamic_cast<HudWorld*>(world.get()); }

// Puts the overlay back to a level's starting state, since flags and controls may still stand as
// the last level left them. The level is held weakly: once it is freed, world reads as null and
// the hooks go with it.
void HUD::bind_world(eng::Node* w) {
    world = eng::Weak<eng::Node>(w);
    _show_gameplay(true);
    pickup.level_bound();
    timer_visible = true;
    set_flashlight_override(false);
    touch_layout.clear_level_spots();
    reset_transient();
    status.refresh_fragments();
    _view->refresh_rulebook_text();
    HudWorld* hooks = world_hooks();
    // The hooks are null when the level is not a HudWorld, and the mode button then stays hidden.
    // The same holds for a level that has hooks but does not offer the switch.
    set_mode_availability(hooks && hooks->offers_try_toggle_mode());
    actions._set_mode_ui();
    status.refresh_clock();
    status.set_hint("");
    refresh_items();
}

// The waits of choices, rule cards and dialogue are ended while the level is still bound; the
// binding is dropped after that.
void HUD::unbind_world() {
    set_world_words({});
    // What the leaving level waits on ends; its story does not run on.
    choice.level_leaving();
    rulebook.level_leaving();
    dialogue.end_all();
    wave.hide_all();
    world.reset();
    _show_gameplay(false);
    set_flashlight_override(false);
    touch_layout.clear_level_spots();
    toasts.clear();
    modal.close();
    dialogue_active = false;
    // A blocking flag left over from a panel or line of the old level would otherwise go on into
    // whatever comes next.
    if (GameState* gs = GameState::get()) gs->ui_blocking = false;
}

// Neither _paused nor the loading screen is read here, so a caller that cares about those must ask
// is_paused() or loading_visible() as well.
bool HUD::is_busy() const { return dialogue_active || modal_open || external_modal || cg_open(); }

void HUD::set_gameplay_visible(bool visible) { _show_gameplay(visible); }

// Binding and unbinding show and hide the layer themselves, not through the
// setter that screens and scene switching call.
void HUD::_show_gameplay(bool visible) {
    _gameplay_visible = visible;
    chat.gameplay_visible(visible);
}

void HUD::reset_transient() {
    hide_exit_visible = false;
    dialogue.end_all();
    if (GameState* gs = GameState::get()) gs->ui_blocking = false;
    clear_prompt();
    // Held input is dropped along with the stick below, so a touch begun in one level does not
    // carry on as a walk or a turn in the next.
    routing.reset();
    if (joystick) joystick->reset();
    toasts.clear();
}

// --- touch controls ---------------------------------------------------------------------

glm::vec2 HUD::joystick_value() const { return joystick ? joystick->value : glm::vec2(0.0f); }
float HUD::joystick_stretch() const { return joystick ? joystick->stretch : 0.0f; }

void HUD::set_joystick(glm::vec2 value, float stretch) {
    if (!joystick) return;
    joystick->value = value;
    joystick->stretch = stretch;
}

void HUD::set_joystick_visible(bool v) {
    // Kept even when no stick exists yet, for build_controls() to apply.
    joystick_visible = v;
    if (joystick) {
        if (!v) joystick->reset();  // a hidden stick must not keep walking the player
        joystick->set_visible(v);
    }
}

void HUD::set_mode_availability(bool v) {
    mode_available = v;
    if (ActionButton* b = actions.button("mode")) b->set_visible(v);
}

void HUD::set_flashlight_override(bool v) {
    flashlight_override = v;
    // Once the level gives the button back, its own light must not go on counting as lit. Taking
    // the button over leaves the flag alone, and the level reports its light through
    // set_flashlight_state().
    if (!v) flashlight_level_on = false;
    actions.refresh_torch();
}

void HUD::set_flashlight_state(bool on) {
    flashlight_level_on = on;
    actions.refresh_torch();
}

void HUD::set_actions(const eng::Array& list) {
    // Stored before the piece is told, so that code reading offered_actions during the call finds
    // the new list. A parameter named actions would hide the piece of that name in this body.
    offered_actions = list;
    actions.set_actions(list);
}

void HUD::set_kill_count(int n) {
    // The widget is looked up among the slot's direct children on each call, and the number is not
    // kept here. A call made before the widget exists therefore has no effect later.
    eng::Control* slot = _view->slot("vitals");
    if (!slot) return;
    for (const eng::NodePtr& c : slot->children())
        if (VitalsWidget* v = dynamic_cast<VitalsWidget*>(c.get())) v->set_kills(n);
}

// --- dialogue and modal panels -----------------------------------------------------

eng::Task<> HUD::say(std::string who, std::string text, std::string mood, std::string speaker) {
    return dialogue.say(std::move(who), std::move(text), std::move(mood), std::move(speaker));
}

eng::Task<> HUD::say_seq(std::string who, std::vector<std::string> lines, std::string mood, std::string speaker) {
    return dialogue.say_seq(std::move(who), std::move(lines), std::move(mood), std::move(speaker));
}

void HUD::_advance_dialogue() { dialogue.advance(); }

eng::Task<int> HUD::choose(std::string prompt_text, eng::Array options, bool cancelable) {
    return choice.choose(std::move(prompt_text), std::move(options), cancelable);
}

eng::Task<std::string> HUD::prompt(std::string text, std::string placeholder, int max_len, bool secret) {
    return choice.prompt(std::move(text), std::move(placeholder), max_len, secret);
}

// --- effects -------------------------------------------------------------------------

void HUD::flash(eng::Color color, double peak, double time) { flash_cover.start(color, peak, time); }

void HUD::glitch_view() {
    if (ModeFX* fx = ModeFX::get()) fx->glitch();
}

eng::Task<> HUD::fade_to_black(double time) {
    // This only starts the fade; process() moves it on through fade_rect.tick() while the task
    // waits out the same time. The cover then stays black until a fade back or clear_black(). A
    // negative time counts as zero for the wait.
    fade_rect.fade(1.0, time);
    co_await eng::wait_always(std::max(0.0, time));
}

eng::Task<> HUD::fade_from_black(double time) {
    const int id = fade_rect.fade(0.0, time);
    co_await eng::wait_always(std::max(0.0, time));
    // Another fade may have begun during the wait. The id lets the cover tell this fade from a
    // later one, so that the end of an old fade need not undo a new one.
    fade_rect.end_fade_from(id);
}

void HUD::set_black() { fade_rect.set_black(); }
void HUD::clear_black() { fade_rect.clear(); }

void HUD::hurt_flash(glm::vec3 from) {
    // One infinite coordinate is enough to mean that the hit has no source.
    const bool no_source = std::isinf(from.x) || std::isinf(from.y) || std::isinf(from.z);
    HudWorld* hooks = world_hooks();
    const bool has_player = hooks && hooks->has_player();
    // A direction needs both a source and a player to measure it from; without either the hit is
    // passed on as undirected. The hooks are read only when has_player is true, which already
    // implies that they are not null.
    hurt.hit(!no_source && has_player, from, has_player ? hooks->player_position() : glm::vec3(0.0f),
             has_player ? hooks->player_yaw() : 0.0, screen_size());
}

void HUD::notify(std::string text, eng::Color color) {
    eng::log_info("[HUD] %s", text);
    toasts.add(text, color);
    _view->toast_added();
}

void HUD::notify(std::string text) { notify(std::move(text), hud_palette::PAPER); }

void HUD::show_game_over(std::string reason) { game_over.open(*this, reason); }

eng::Task<> HUD::show_chapter_card(std::string title, std::string subtitle, double hold) {
    co_await HudChapterCard::show(*this, std::move(title), std::move(subtitle), hold);
}

// --- loading screen ----------------------------------------------------------------------

void HUD::show_loading(std::string mode_label) {
    loading.show(mode_label);
    fade_rect.clear();
    // Play stays blocked after this call returns. Binding a level lifts the block through
    // reset_transient(), and unbinding one lifts it too.
    if (GameState* gs = GameState::get()) gs->ui_blocking = true;
}

// Sets a goal rather than the bar itself, which is moved on by loading.tick() while the screen is
// visible.
void HUD::set_loading(double k) { loading.set_target(k); }

eng::Task<> HUD::finish_loading() { co_await HudLoading::finish(*this); }

// --- key actions -------------------------------------------------------------------------

void HUD::_mode_action() {
    // A level that offers the switch decides alone: whatever it does with the request, the global
    // mode below is not touched.
    if (HudWorld* hooks = world_hooks(); hooks && hooks->offers_try_toggle_mode()) {
        hooks->try_toggle_mode();
        return;
    }
    if (GameState* gs = GameState::get()) gs->set_mode(!gs->is_2d);
}

void HUD::_torch_action() {
    // With the override on, the press is only reported. The player's own torch, its sound and its
    // notice stay out of it.
    if (flashlight_override) {
        flashlight_pressed.emit();
        return;
    }
    GameState* gs = GameState::get();
    if (!gs) return;
    AudioDirector* audio = AudioDirector::get();
    if (!gs->has_torch) {
        if (audio) audio->play_sfx("wrong", -10.0);
        notify("手电不在你身上。宿舍书桌上有一支。", hud_palette::BLOOD);
        return;
    }
    // The result picks the word for on or off in the notice, so it has to be the state after the
    // switch.
    const bool on = gs->toggle_torch();
    if (audio) audio->play_sfx("click");
    notify(eng::format("手电%s。天黑之后它照得见路，也照得见你。", on ? "开了" : "关了"), hud_palette::CYAN);
}

// --- room chat ---------------------------------------------------------------------------

void HUD::net_chat_line(std::string text, eng::Color color) { chat.line(text, color); }
void HUD::net_chat_line(std::string text) { chat.line(text, hud_palette::PAPER); }

// --- cutscene layer -------------------------------------------------------------------------

bool HUD::_cg_input(const eng::InputEvent& ev) {
    // Presses count and releases do not, so one click is one tap. Key echoes are left out, or a
    // held Space or Enter would run through the cutscene.
    const bool tap = (ev.type == eng::InputEvent::Type::MouseButton && ev.pressed &&
                      ev.button == eng::MouseButton::Left) ||
                     (ev.type == eng::InputEvent::Type::TouchPress && ev.pressed) ||
                     (ev.type == eng::InputEvent::Type::Key && ev.pressed && !ev.echo &&
                      (ev.key == eng::Key::Space || ev.key == eng::Key::Enter));
    if (tap) {
        if (cg) cg->tap();
        cg_tapped.emit();
    }
    // Other events are swallowed too, so a key or drag during a cutscene does not reach the level
    // below.
    return true;
}

void HUD::set_cg_open(bool v) {
    _cg_open = v;
    if (cg) cg->show_layer(v);
}

void HUD::_on_play_2d(const std::string& id) {
    // The box hides and a line still waiting ends (its caller goes on at the
    // end of the frame).
    dialogue.end_all();
    // Opened before play(), so that the check below can close the layer again. In the other order
    // a cutscene that ends at once would leave it open.
    set_cg_open(true);
    if (cg) cg->play(id);
    // A cutscene that ended as it began (an id the player does not hold)
    // leaves no layer behind to swallow the input.
    if (!cg || !cg->visible) set_cg_open(false);
    if (AudioDirector* audio = AudioDirector::get()) audio->set_tension(0.55);
}

void HUD::_on_end_2d() {
    // Closing the layer also clears the flag that is_busy() reads, so the level counts as free
    // again unless a line or a panel is still up.
    set_cg_open(false);
    if (cg) cg->hide();
    if (AudioDirector* audio = AudioDirector::get()) audio->set_tension(0.3);
}
