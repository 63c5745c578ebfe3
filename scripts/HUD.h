#pragma once
// The one global overlay: dialogue box, choices and prompts, toasts, flashes
// and fades, the loading screen, touch controls, pause and game-over panels,
// rule cards and the cutscene layer. Drawn above the world at layer 20 and
// kept running while the game is paused.
//
// The operations other services call are virtual so a test can install its
// own overlay (HUD::get() returns the last one made).
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"

class HUD : public eng::Node {
public:
    HUD();
    ~HUD() override;
    static HUD* get();

    // --- world binding -------------------------------------------------------
    virtual void bind_world(eng::Node* w);
    virtual void unbind_world();
    eng::Node* bound_world() const { return world.get(); }
    virtual bool is_busy() const;
    virtual void set_gameplay_visible(bool visible);

    // --- dialogue and modal panels ------------------------------------------
    // Shows one line; resumes once the player advanced past it.
    virtual eng::Task<> say(std::string who, std::string text, std::string mood = "normal",
                            std::string speaker = std::string());
    // The chosen option's index, or -1 (cancelled, or closed from outside).
    virtual eng::Task<int> choose(std::string prompt, eng::Array options, bool cancelable = false);
    // The confirmed text, or "" when cancelled.
    virtual eng::Task<std::string> prompt(std::string text, std::string placeholder = std::string(),
                                          int max_len = 32, bool secret = false);

    // --- effects ---------------------------------------------------------------
    virtual void flash(eng::Color color, double peak = 0.45, double time = 0.5);
    // `from` is the hit's source; a position with infinite coordinates means none.
    virtual void hurt_flash(glm::vec3 from);
    virtual void notify(std::string text, eng::Color color);
    virtual void show_game_over(std::string reason);
    // The black cover becomes clear at once and lets pointer input through
    // (an instant scene change clears what the old scene faded to).
    virtual void clear_black();

    // --- loading screen ----------------------------------------------------------
    virtual void show_loading(std::string mode_label = std::string());
    virtual void set_loading(double k);
    virtual eng::Task<> finish_loading();
    virtual bool loading_visible() const { return _loading_visible; }

    // --- cutscene layer -------------------------------------------------------------
    virtual bool cg_open() const { return _cg_open; }

    eng::Weak<eng::Node> world;
    bool dialogue_active = false;
    bool modal_open = false;
    bool external_modal = false;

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
    bool _loading_visible = false;
    bool _cg_open = false;

private:
    static HUD* _instance;
};
