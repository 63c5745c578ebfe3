/*
 * Shows the map as a modal sheet and holds the game while it is up. Entering the tree sets the
 * timer and blocking flags in GameState and the modal flag in HUD; _release clears them, whether
 * the panel is closed, leaves the tree or is destroyed. _open ties the two ends together, so each
 * opening is released once. Turning the map over is a tween that swaps the side while the art is
 * squeezed.
 */
#include "scripts/hud/widgets/MapPanel.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/widgets/MapArt.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

namespace {

// What the building's broadcast said about the map, as the player wrote it down.
constexpr const char* BROADCAST_NOTE =
    "广播里说：\n“地图上写着‘出口’的那一格，\n要倒过来念，才是真的出口。”";
// What is written on the map's back.
constexpr const char* MAP_BACK =
    "① 第一行：三楼和四楼是同一张图。\n② 第二行：门都开在走廊两边。\n③ 第三行：出口在左，走楼梯。\n\n"
    "背面有人用铅笔补了一句：\n“左”和“右”这两个字，要反着读。";

}  // namespace

MapPanel::MapPanel() : eng::CanvasLayer("MapPanel", LAYER) { set_process_mode(eng::ProcessMode::Always); }

MapPanel::~MapPanel() {
    // Freed with its level while still open: the game must not stay frozen.
    if (_open) _release();
}

void MapPanel::enter_tree() {
    // A second entry while open would charge OPEN_COST again.
    if (_open) return;
    _open = true;
    if (GameState* gs = GameState::get()) {
        gs->timer_paused = true;
        gs->ui_blocking = true;
    }
    if (HUD* hud = HUD::get()) hud->external_modal = true;
    if (GameState* gs = GameState::get()) gs->consume_time(OPEN_COST);
    // The widgets are built on the first entry only, with art as the sign that they exist. A panel
    // that leaves the tree and comes back keeps them, and the side last turned up.
    if (!art) _build();
    AudioDirector::sfx("flip");
    AudioDirector::sfx("pickup", -6.0);
}

void MapPanel::exit_tree() {
    // After close the flag is already down, so the exit that follows does nothing more.
    if (_open) _release();
}

void MapPanel::_release() {
    // Cleared first, so a later call from exit_tree or the destructor finds nothing to release.
    // GameState and HUD are looked up anew because either may be gone by then.
    _open = false;
    if (GameState* gs = GameState::get()) {
        gs->timer_paused = false;
        gs->ui_blocking = false;
    }
    if (HUD* hud = HUD::get()) hud->external_modal = false;
}

void MapPanel::_build() {
    auto* root = make_child<eng::ColorRect>(eng::Color(0.01f, 0.012f, 0.016f, 0.9f), "map_root");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The root covers the screen and stops pointer events from reaching what lies behind; the
    // centring container over it lets them pass.
    root->mouse_filter = eng::MouseFilter::Stop;
    root->set_theme(UIStyle::theme());
    auto* center = root->make_child<eng::CenterContainer>("map_center");
    center->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    center->mouse_filter = eng::MouseFilter::Ignore;
    eng::PanelContainer* panel =
        center->add_child(UIStyle::panel(eng::Color(0.05f, 0.048f, 0.042f, 0.99f), UIStyle::PAPER_DIM, 24));
    panel->set_custom_minimum_size({1040.0f, 620.0f});
    auto* row = panel->make_child<eng::HBoxContainer>("map_row");
    row->add_theme_constant_override("separation", 22);

    auto* left = row->make_child<eng::VBoxContainer>("map_left");
    left->add_theme_constant_override("separation", 8);
    left->set_custom_minimum_size({600.0f, 0.0f});
    art = left->make_child<MapArt>();
    hint = left->add_child(UIStyle::label(HINT_OPEN, 16, UIStyle::PAPER_DARK));
    hint->set_autowrap_mode(eng::AutowrapMode::Word);

    auto* right = row->make_child<eng::VBoxContainer>("map_right");
    right->add_theme_constant_override("separation", 12);
    right->set_custom_minimum_size({340.0f, 0.0f});
    right->add_child(UIStyle::label("被折过的地图", 30, UIStyle::PAPER));
    eng::Label* note = right->add_child(UIStyle::label(BROADCAST_NOTE, 20, UIStyle::CYAN));
    note->set_autowrap_mode(eng::AutowrapMode::Word);
    right->add_child(UIStyle::hsep());
    eng::Label* back = right->add_child(UIStyle::label(MAP_BACK, 18, UIStyle::PAPER_DIM));
    back->set_autowrap_mode(eng::AutowrapMode::Word);
    right->add_child(UIStyle::vspace(14.0f));
    flip_btn = right->add_child(UIStyle::button(FLIP_TEXT, 22, UIStyle::CYAN));
    flip_btn->pressed.connect(this, [this] { flip(); });
    close_btn = right->add_child(UIStyle::button(CLOSE_TEXT, 20));
    close_btn->pressed.connect(this, [this] { close(); });
}

void MapPanel::flip() {
    // A press during a turn is dropped, since two tweens would otherwise drive the same scale.
    if (_flipping || !art) return;
    _flipping = true;
    AudioDirector::sfx("flip");
    // The pivot is taken from the size as laid out now, so the art narrows towards its centre line
    // and not towards its left edge.
    art->pivot_offset = art->size() * 0.5f;
    // The callbacks run later, when the panel may already be freed, so they hold it weakly and
    // check before each use.
    eng::Weak<MapPanel> self(this);
    _turn = create_tween();
    _turn->set_process_always();
    _turn->tween_property(&art->scale.x, 1.0f, SQUEEZE, SQUEEZE_TIME, art);
    // The steps run in sequence, so the side changes at the narrowest point, where the swap is
    // least visible.
    _turn->tween_callback([self] {
        if (MapPanel* p = self.get()) {
            p->art->flipped = !p->art->flipped;
            p->art->queue_redraw();
        }
    });
    _turn->tween_property(&art->scale.x, SQUEEZE, 1.0f, WIDEN_TIME, art);
    _turn->tween_callback([self] {
        MapPanel* p = self.get();
        if (!p) return;
        // Only now may flip run again; the hint follows the side that ended up on top.
        p->_flipping = false;
        p->_turn.reset();
        if (p->hint) p->hint->set_text(p->art->flipped ? HINT_READ : HINT_OPEN);
        AudioDirector::sfx("flip", -2.0);
    });
}

void MapPanel::close() {
    if (!_open) return;
    // The flags are released before the signal, so listeners find the game already running.
    // Deletion is queued, not immediate, because this runs inside the close button's own signal.
    _release();
    closed.emit();
    queue_free();
}
