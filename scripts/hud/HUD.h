#pragma once
// The one global overlay: dialogue box, choices and prompts, toasts, flashes
// and fades, the loading screen, touch controls, pause and game-over panels,
// rule cards and the cutscene layer. Drawn above the world at layer 20 and
// kept running while the game is paused.
//
// This class is the frame the pieces hang in: the signals, the world
// binding, the visibility setters, the per-frame work and the calls other
// code makes. Each piece lives in its own class (HudRouting, HudModal,
// HudLoading, HudEffects, HudToasts, HudPanels, HudChat, HudDialogue,
// HudChoice, HudRulebook, HudPause, HudFilm, HudWave) and is wired here.
//
// The operations other services call are virtual so a test can install its
// own overlay (HUD::get() returns the last one made).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "engine/core/Service.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "scripts/story/StoryOverlay.h"
#include "scripts/ui/Notices.h"

namespace eng {
class Label;
class RichTextLabel;
}  // namespace eng

class ActionButton;
class HudActions;
class HudBlack;
class HudChapterCard;
class HudChat;
class HudChoice;
class HudDialogue;
class HudFilm;
class HudItems;
class HudFlash;
class HudGameOver;
class HudHurt;
class HudLayout;
class HudLoading;
class HudModal;
class HudPause;
class HudPickup;
class HudRouting;
class HudRulebook;
class HudStatus;
class HudToasts;
class HudView;
class HudWave;
class HudWorld;
class PixelJoystick;
class RuleCardView;
class StoryCG;
struct HudPieces;
struct RuleCard;

class HUD : public eng::Node, public eng::Service<HUD>, public StoryOverlay, public Notices {
    // Declared first: the piece references below are bound to it, and it
    // goes last, after everything that may still call into a piece.
    std::unique_ptr<HudPieces> _pieces;

public:
    // HUD::get() is the overlay's own service, not the story's or the
    // notices' view of it.
    using eng::Service<HUD>::get;

    static constexpr int LAYER = 20;
    static constexpr int CG_LAYER = 40;
    static constexpr double FIRE_INTERVAL = 0.13;

    HUD();
    ~HUD() override;

    void enter_tree() override;
    void exit_tree() override;
    void ready() override;
    void process(double dt) override;
    bool unhandled_input(const eng::InputEvent& ev) override;

    // --- world binding -------------------------------------------------------
    virtual void bind_world(eng::Node* w);
    virtual void unbind_world();
    eng::Node* bound_world() const override { return world.get(); }
    // The bound level's hooks, when it offers them (null otherwise).
    HudWorld* world_hooks() const;
    virtual bool is_busy() const;
    virtual void set_gameplay_visible(bool visible);
    bool gameplay_visible() const { return _gameplay_visible; }
    void set_timer_visible(bool v) { timer_visible = v; }
    void set_joystick_visible(bool v);
    void set_stamina_visible(bool v) { stamina_visible = v; }
    void set_mode_availability(bool v);
    void show_hide_exit(bool v) { hide_exit_visible = v; }
    void reset_transient();
    void set_look_layer_active(bool v);
    void force_close_modal();
    void _close_modal();

    // --- input ---------------------------------------------------------------------
    glm::vec2 get_move() const;
    bool is_running() const;
    glm::vec2 take_look();
    // The on-screen stick: its value (length at most 1, y down the screen)
    // and its raw push in radii.
    virtual glm::vec2 joystick_value() const;
    virtual float joystick_stretch() const;
    // Writes the stick's reading directly (tools walk the player this way).
    void set_joystick(glm::vec2 value, float stretch);

    // --- dialogue and modal panels ------------------------------------------
    // Shows one line; resumes once the player advanced past it. Lines asked
    // for while one shows wait their turn in call order.
    eng::Task<> say(std::string who, std::string text, std::string mood = "normal",
                    std::string speaker = std::string()) override;
    eng::Task<> say_seq(std::string who, std::vector<std::string> lines, std::string mood = "normal",
                        std::string speaker = std::string());
    // The chosen option's index, or -1 (cancelled, or closed from outside).
    // Options are texts or records with text, disabled and color.
    virtual eng::Task<int> choose(std::string prompt, eng::Array options, bool cancelable = false);
    // The confirmed text, or "" when cancelled. `secret` hides what is typed.
    virtual eng::Task<std::string> prompt(std::string text, std::string placeholder = std::string(),
                                          int max_len = 32, bool secret = false);
    // The line shown is advanced (the advance key, a click, a touch).
    virtual void _advance_dialogue();
    // Every button of a choice ends here: closes the slot, emits choice_made.
    void close_modal_and_emit_choice(int index);
    void pick_choice(int index) { close_modal_and_emit_choice(index); }
    // The prompt's confirm with the field's text.
    void confirm_prompt(const std::string& text);
    // What the developer tools read of the dialogue box.
    eng::Label* dialogue_name() const;
    eng::RichTextLabel* dialogue_body() const;
    bool _typing() const;

    // --- rule cards ---------------------------------------------------------------
    // The single card; resumes once its panel closes. A card the player has
    // not collected (or an empty record) shows nothing.
    eng::Task<> show_rule(const RuleCard& card, bool auto_back = false);
    eng::Task<> show_rule(eng::Dict record, bool auto_back = false);
    eng::Task<> show_rule(const std::string& id, bool auto_back = false);
    eng::Task<> show_rule(const char* id, bool auto_back = false);
    // Every visible collected card; refused over a panel or a dialogue line.
    eng::Task<> open_rulebook();
    void debug_flip_active_card();
    void debug_unmirror_active_card();
    RuleCardView* _active_card() const;

    // --- effects ---------------------------------------------------------------
    void flash(eng::Color color, double peak = 0.45, double time = 0.5) override;
    virtual eng::Task<> fade_to_black(double time = 0.5);
    virtual eng::Task<> fade_from_black(double time = 0.5);
    virtual void set_black();
    // The black cover becomes clear at once and lets pointer input through
    // (an instant scene change clears what the old scene faded to).
    virtual void clear_black();
    // `from` is the hit's source; a position with infinite coordinates means none.
    virtual void hurt_flash(glm::vec3 from);
    void notify(std::string text, eng::Color color) override;
    void notify(std::string text);
    virtual void show_game_over(std::string reason);
    virtual eng::Task<> show_chapter_card(std::string title, std::string subtitle, double hold = 2.4);

    // --- loading screen ----------------------------------------------------------
    virtual void show_loading(std::string mode_label = std::string());
    virtual void set_loading(double k);
    virtual eng::Task<> finish_loading();
    virtual bool loading_visible() const;

    // --- pause and film look -----------------------------------------------------------
    virtual void toggle_pause();
    bool is_paused() const { return _paused; }

    // --- the endless mode --------------------------------------------------------------
    void show_free_map(bool v);
    void set_wave_visible(bool v);
    void set_wave_info(int wave_no, int next_sec, int alive);

    // --- key actions that other pieces own ------------------------------------------
    // The mode button and the Tab key.
    virtual void _mode_action();
    // The torch button and the F key.
    virtual void _torch_action();
    // The R key and the rule-book button (nobody waits on it).
    virtual void open_rule_book() { open_rulebook(); }
    // A level that uses its own light takes over the torch button.
    void set_flashlight_override(bool v);
    void set_flashlight_state(bool on);

    // --- action buttons and status controls (HudActions, HudStatus) ------------------
    // The level's offered actions (ActionId texts); the visible buttons follow them.
    virtual void set_actions(const eng::Array& actions);
    virtual void set_gun_ui(bool v);
    virtual void set_ammo(int ammo, int reserve);
    virtual void set_crouch(bool v);
    virtual void set_aiming_ui(bool v);
    virtual void set_interact_label(std::string text);
    virtual void set_kill_count(int n);
    void show_action(const std::string& id, bool show, const std::string& label = std::string());
    virtual void set_prompt(std::string text, bool talk = false);
    virtual void clear_prompt();
    // Where the thing the prompt names stands, in window pixels (its base and
    // the point looked at): the row keeps off it. `has` false: no such point.
    void set_prompt_target(bool has, glm::vec2 base = {}, glm::vec2 top = {});
    virtual void set_hint(std::string text);
    virtual void set_mode_hint(std::string text);
    // The mirror button, shown while a 3D level runs.
    virtual void set_mirror_mode_visible(bool v);
    // The flat levels' form of the overlay: the film look's flat variant,
    // and no clock line or aiming mark. 2D levels on when they start, off
    // when they leave; 3D levels off when they start.
    virtual void set_flat_look(bool v);
    // --- item bar, drink bar and pickup panel (HudItems, HudPickup) ---------------------
    // Rebuilds the bar from the game state and the player when it changed,
    // then syncs the item in hand.
    virtual void refresh_items();
    // The bar's entries as they stand now.
    std::vector<eng::Dict> _item_list() const;
    virtual void drink_begin();
    virtual void drink_set(double k);
    virtual void drink_end();
    // The pickup button: shows the nearby things, or hides the panel (and
    // keeps it from opening by itself until the next level).
    virtual void toggle_pickup_panel();
    virtual void hide_pickup_panel();
    bool pickup_panel_open() const;
    bool pickup_auto_ok = true;

    // --- touch layout and its editor (HudLayout) -------------------------------------
    virtual void open_layout_editor();
    virtual void open_layout_editor_from_title();
    virtual void close_layout_editor();
    bool layout_editing() const;

    // --- room chat --------------------------------------------------------------------
    void setup_net_chat();
    void open_net_chat();
    void close_net_chat();
    bool net_chat_open() const;
    void net_chat_line(std::string text, eng::Color color);
    void net_chat_line(std::string text);

    // --- cutscene layer -------------------------------------------------------------
    bool cg_open() const override { return _cg_open; }
    // While open the cutscene layer takes every event; a tap goes on to the player.
    virtual bool _cg_input(const eng::InputEvent& ev);
    // Shows or hides the cutscene layer.
    void set_cg_open(bool v);
    // The story director's hand-over: open the layer and play, or close it.
    void _on_play_2d(const std::string& id);
    void _on_end_2d();
    // The one cutscene player, a child of the overlay (runs while paused).
    StoryCG* cg = nullptr;

    // --- what the story director asks of the overlay ---------------------------------
    eng::Node* overlay_node() override { return this; }
    eng::Signal<>& cutscene_finished() override { return cg_finished; }
    // The view effect under the overlay tears for a moment (when there is one).
    void glitch_view() override;

    // --- drawing ----------------------------------------------------------------------
    // The overlay is laid out for a 1280 × 720 screen and drawn scaled to
    // the window by ui_scale, the smaller of the two ratios: a window of any
    // shape shows the same arrangement, only with more room across (wide
    // phones) or down (4:3). The size it lays out in, screen_size(), is the
    // window divided by that scale.
    static constexpr float DESIGN_W = 1280.0f, DESIGN_H = 720.0f;
    static float ui_scale(glm::vec2 window);
    float ui_scale() const { return ui_scale(window_size()); }
    // The window in pixels (the design size headless).
    glm::vec2 window_size() const;
    glm::vec2 screen_size() const;
    HudView* view() const { return _view.get(); }

    // --- state other parts read and write ------------------------------------------
    eng::Weak<eng::Node> world;
    bool dialogue_active = false;
    bool modal_open = false;
    bool external_modal = false;
    bool _paused = false;
    bool _paused_saved = false;
    bool mirror_view = false;
    bool _flat_look = false;
    bool flashlight_override = false;
    bool flashlight_level_on = false;
    bool timer_visible = true;
    bool joystick_visible = true;
    bool stamina_visible = true;
    bool mode_available = false;
    bool hide_exit_visible = false;
    std::string prompt_text;
    bool prompt_talk = false;
    std::string interact_label = "查看";
    eng::Array offered_actions;
    bool crouch_on = false;
    bool mirror_button_visible = false;
    std::string hint_text;
    bool dev_auto_dialogue = false;
    int dev_auto_choice = -1;
    bool dev_auto_any = false;

    // The 11 round buttons by id, and the stick (both built with the overlay).
    std::map<std::string, ActionButton*> action_buttons;
    PixelJoystick* joystick = nullptr;

    // The pieces (owned by _pieces; a piece's own header says what it offers).
    HudActions& actions;
    HudStatus& status;
    HudLayout& touch_layout;
    HudRouting& routing;
    HudModal& modal;
    HudLoading& loading;
    HudFlash& flash_cover;
    HudBlack& fade_rect;
    HudHurt& hurt;
    HudToasts& toasts;
    HudChapterCard& chapter_card;
    HudGameOver& game_over;
    HudChat& chat;
    HudDialogue& dialogue;
    // Where the level's signs stand on the screen this frame (the overlay's
    // layout space), told by the 3D level: the clock line fades where one
    // stands under it, and the prompt row keeps off them.
    void set_world_words(std::vector<eng::Rect2> words);
    const std::vector<eng::Rect2>& world_words() const { return _world_words; }
    // Seconds since the dialogue box was last up (0 while it shows).
    double since_dialogue = 1e9;
    // While a line shows (and a moment after, so the controls do not blink
    // between two lines) the controls under the box step aside: a tap then
    // goes on with the line anyway, and a button seen through the box is
    // words over words.
    static constexpr double DIALOGUE_GRACE = 0.2;
    bool dialogue_covers() const { return since_dialogue < DIALOGUE_GRACE; }
    std::vector<eng::Rect2> _world_words;
    HudChoice& choice;
    HudRulebook& rulebook;
    HudPause& pause;
    HudFilm& film;
    HudWave& wave;
    HudItems& items;
    HudPickup& pickup;

    eng::Signal<> interact_pressed;
    eng::Signal<> jump_pressed;
    eng::Signal<> crouch_pressed;
    eng::Signal<> flip_pressed;
    eng::Signal<> map_pressed;
    eng::Signal<> flashlight_pressed;
    eng::Signal<int> choice_made;
    eng::Signal<> dialogue_advanced;
    eng::Signal<> restart_requested;
    eng::Signal<> title_requested;
    eng::Signal<> modal_closed;
    eng::Signal<> hide_exit_pressed;
    eng::Signal<> cola_pressed;
    eng::Signal<> gun_pressed;
    eng::Signal<> knife_pressed;
    eng::Signal<int> pickup_chosen;
    eng::Signal<> fire_pressed;
    eng::Signal<> reload_pressed;
    eng::Signal<bool> aim_changed;
    eng::Signal<> layout_editor_closed;
    eng::Signal<std::string> modal_value;
    eng::Signal<> cg_finished;
    eng::Signal<> cg_tapped;
    eng::Signal<glm::vec2> screen_tapped;

protected:
    bool _cg_open = false;
    bool _gameplay_visible = false;

private:
    void connect_services();
    void connect_story();
    void _show_gameplay(bool visible);
    // The aiming mark and the clock line as the look layer and the flat form want them.
    void _show_marks();

    void build_controls();

    int _hook = 0;
    bool _connected = false;
    bool _story_connected = false;
    glm::vec2 _laid_out_for{0.0f, 0.0f};  // the layout space the touch layout was last placed in
    int _ammo_shown = -1, _reserve_shown = -1;  // the rounds the reload button last showed
    std::unique_ptr<HudView> _view;
};
