/*
 * Builds the pause menu once and switches the game between running and paused. toggle() does both
 * directions: it flips the overlay's _paused flag, then brings the scene tree, game timer, sound
 * and view into line with it. The timer's earlier state is kept in the overlay's _paused_saved
 * between the two calls. The menu's buttons call the public methods here, and the quality button's
 * text is refreshed from the Quality service.
 */
#include "scripts/hud/HudPause.h"

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/ui/UIStyle.h"

HudPause::HudPause(HUD& hud) : _hud(hud) {}

std::string HudPause::quality_text() {
    const Quality* q = Quality::get();
    // Without a Quality service the text names the default level.
    return eng::format("画质：%s", q ? q->label() : std::string(Quality::NAMES[Quality::DEFAULT_LEVEL]));
}

void HudPause::build(eng::Control* slot) {
    // A second call does nothing, so the entries and their connections exist once.
    if (!slot || _panel) return;
    auto* backdrop = slot->make_child<eng::ColorRect>(eng::Color(0.01f, 0.012f, 0.02f, 0.86f), "pause_backdrop");
    backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The backdrop takes the mouse over the whole slot, while the centring container and the
    // column ignore it.
    backdrop->mouse_filter = eng::MouseFilter::Stop;
    backdrop->set_theme(UIStyle::theme());
    auto* center = backdrop->make_child<eng::CenterContainer>("pause_center");
    center->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    center->mouse_filter = eng::MouseFilter::Ignore;
    eng::PanelContainer* panel = center->add_child(UIStyle::panel(UIStyle::PANEL, UIStyle::PAPER_DARK, 28));
    panel->set_name("pause_panel");
    _panel = panel;
    auto* column = panel->make_child<eng::VBoxContainer>("entries");
    column->add_theme_constant_override("separation", 12);
    column->set_custom_minimum_size({380.0f, 0.0f});
    column->mouse_filter = eng::MouseFilter::Ignore;

    eng::Label* head = column->add_child(UIStyle::display_label(HEADLINE, 48, UIStyle::PAPER, 2));
    head->horizontal_alignment = eng::HAlign::Center;
    eng::Label* motto = column->add_child(UIStyle::label(MOTTO, 20, UIStyle::PAPER_DARK));
    motto->horizontal_alignment = eng::HAlign::Center;
    column->add_child(UIStyle::vspace(8.0f));

    auto add = [&](const std::string& text, eng::Color accent, std::function<void()> act) {
        eng::Button* b = column->add_child(UIStyle::button(text, 24, accent));
        // The caption doubles as the node's name, which is what entry() searches for.
        b->set_name(text);
        b->set_custom_minimum_size({0.0f, 54.0f});
        b->pressed.connect(&_hud, std::move(act));
        return b;
    };
    add(RESUME_TEXT, UIStyle::PAPER_DIM, [this] { toggle(); });
    add(LAYOUT_TEXT, UIStyle::CYAN, [this] { open_layout_editor(); });
    _quality = add(quality_text(), UIStyle::CYAN_DIM, [this] { cycle_quality(); });
    add(LEADERBOARD_TEXT, UIStyle::GOLD, [this] { open_leaderboard(); });
    add(TITLE_TEXT, UIStyle::PAPER_DIM, [this] { to_title(); });
    add(QUIT_TEXT, UIStyle::PAPER_DIM, [this] { quit(); });
    refresh_quality();
}

eng::Button* HudPause::entry(const std::string& text) const {
    if (!_panel) return nullptr;
    // The quality button's name stays the caption it was built with while its text changes, so it
    // is reached through its pointer under a fixed key.
    if (text == "quality") return _quality;
    return dynamic_cast<eng::Button*>(_panel->find_child(text, true));
}

// The button names the level that is current, wherever it was changed.
void HudPause::refresh_quality() {
    // Tried on each refresh until a Quality service exists, then connected once. The flag matters
    // because the handler calls this method again and would otherwise add a connection with every
    // change.
    if (Quality* q = Quality::get(); q && !_quality_hooked) {
        _quality_hooked = true;
        q->changed.connect(&_hud, [this](const int&) { refresh_quality(); });
    }
    if (_quality) _quality->set_text(quality_text());
}

void HudPause::toggle() {
    if (!_hud.gameplay_visible()) return;
    GameState* gs = GameState::get();
    AudioDirector* audio = AudioDirector::get();
    eng::SceneTree* tree = _hud.tree();
    // Resuming is handled before the modal and dialogue test below, so those can keep the menu
    // from opening but not from closing.
    if (_hud._paused) {
        _hud._paused = false;
        if (tree) tree->set_paused(false);
        // A timer that was already stopped when the menu opened stays stopped after it.
        if (gs) gs->timer_paused = _hud._paused_saved;
        if (audio) audio->restore_ambience();
        if (HudView* v = _hud.view()) v->sync();
        return;
    }
    if (_hud.modal_open || _hud.dialogue_active) return;
    _hud._paused = true;
    if (gs) {
        // Must be read before the next line: saved afterwards it would be true every time, and
        // resuming would leave the timer stopped.
        _hud._paused_saved = gs->timer_paused;
        gs->timer_paused = true;
    }
    refresh_quality();
    if (tree) tree->set_paused(true);
    if (audio) audio->fade_out_all(FADE_OUT);
    if (HudView* v = _hud.view()) v->sync();
}

void HudPause::to_title() {
    // Listeners of title_requested then find the tree running and the timer state restored.
    if (_hud._paused) toggle();
    _hud.title_requested.emit();
}

void HudPause::quit() {
    if (eng::SceneTree* t = _hud.tree()) t->quit();
}

void HudPause::cycle_quality() {
    if (Quality* q = Quality::get()) q->cycle();
    // Sets the text directly, whether or not the changed signal has already done so.
    refresh_quality();
}

void HudPause::open_leaderboard() {
    if (TapTap* t = TapTap::get()) t->open_leaderboard();
}

// The editor hides the pause panel while it is open and shows it again
// when it closes.
void HudPause::open_layout_editor() { _hud.open_layout_editor(); }
