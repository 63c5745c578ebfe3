/*
 * Keeps the overlay's busy flags and answers its dialogue calls without waiting for a player:
 * lines and notices go to the log, while choices and prompts return their cancel results. The
 * newest instance is the one get() returns.
 */
#include "scripts/HUD.h"

#include "engine/core/Log.h"

// First shape of the overlay: every operation exists and answers at once, so
// services and levels can be written and tested against it before the
// overlay draws anything.

HUD* HUD::_instance = nullptr;

HUD::HUD() : eng::Node("HUD") {
    _instance = this;
    set_process_mode(eng::ProcessMode::Always);
}

HUD::~HUD() {
    // An older overlay destroyed after a newer one was made must not clear the newer one's
    // registration.
    if (_instance == this) _instance = nullptr;
}

HUD* HUD::get() { return _instance; }

void HUD::bind_world(eng::Node* w) { world = eng::Weak<eng::Node>(w); }

void HUD::unbind_world() {
    world.reset();
    dialogue_active = false;
    if (modal_open) {
        // Cleared before the signal, so a listener reading modal_open already sees it closed. With
        // no modal open, nothing is emitted.
        modal_open = false;
        modal_closed.emit();
    }
}

bool HUD::is_busy() const { return dialogue_active || modal_open || external_modal || cg_open(); }

void HUD::set_gameplay_visible(bool) {}

eng::Task<> HUD::say(std::string who, std::string text, std::string, std::string speaker) {
    eng::log_info("[HUD] %s: %s", speaker.empty() ? who : speaker, text);
    co_return;
}

eng::Task<int> HUD::choose(std::string, eng::Array, bool) { co_return -1; }

eng::Task<std::string> HUD::prompt(std::string, std::string, int, bool) { co_return std::string(); }

void HUD::flash(eng::Color, double, double) {}
void HUD::hurt_flash(glm::vec3) {}
void HUD::notify(std::string text, eng::Color) { eng::log_info("[HUD] %s", text); }
void HUD::show_game_over(std::string) {}
void HUD::clear_black() {}

void HUD::show_loading(std::string) { _loading_visible = true; }
void HUD::set_loading(double) {}
eng::Task<> HUD::finish_loading() {
    _loading_visible = false;
    co_return;
}
