/*
 * Fills two overlay slots with the endless mode's status line and minimap, both hidden until
 * switched on. Text and visibility are set separately, so new numbers never reveal the line.
 * Before build() the setters find null pointers and touch no control.
 */
#include "scripts/hud/HudWave.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/ui/Label.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/widgets/FreeMap.h"
#include "scripts/ui/UIStyle.h"

HudWave::HudWave(HUD& hud) : _hud(hud) {}

std::string HudWave::wave_text(int wave, int next_sec, int alive) {
    if (wave <= 0) return eng::format("准备中 · 场上 %d", alive);
    // A negative countdown is held at 00:00; 75 seconds gives 75 / 60 = 1 and 75 % 60 = 15, shown
    // as 01:15.
    const int s = std::max(0, next_sec);
    return eng::format("第 %d 波 · 下一波 %02d:%02d · 场上 %d", wave, s / 60, s % 60, alive);
}

void HudWave::build(eng::Control* wave_slot, eng::Control* minimap_slot) {
    _minimap = minimap_slot;
    if (_minimap) {
        _minimap->hide();
        // It takes the doorplate's place in the top-left corner.
        if (!_map) {
            _map = _minimap->make_child<FreeMap>();
            _map->set_position({14.0f, 14.0f});
        }
    }
    // A repeated build stops here, keeping the first label with its text and visibility.
    if (!wave_slot || _line) return;
    _line = wave_slot->add_child(UIStyle::label("", 24, UIStyle::PAPER, 3));
    _line->set_name("wave_line");
    _line->set_theme(UIStyle::theme());
    _line->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
    _line->set_offsets(0.0f, 58.0f, 0.0f, 92.0f);
    _line->horizontal_alignment = eng::HAlign::Center;
    _line->mouse_filter = eng::MouseFilter::Ignore;
    _line->hide();
}

bool HudWave::wave_visible() const { return _line && _line->is_visible(); }

void HudWave::set_wave_visible(bool v) {
    if (_line) _line->set_visible(v);
}

void HudWave::set_wave_info(int wave, int next_sec, int alive) {
    // Text sent before the label exists is dropped, not kept for later.
    if (_line) _line->set_text(wave_text(wave, next_sec, alive));
}

void HudWave::show_free_map(bool v) {
    // Every showing binds the level anew and every hiding lets it go, so a
    // freed level is never read.
    if (_map) {
        if (v) _map->bind(_hud.bound_world());
        else _map->unbind();
    }
    // Records the requested state even when no minimap slot was given.
    _free_map = v;
    if (_minimap) _minimap->set_visible(v);
}

void HudWave::hide_all() {
    set_wave_visible(false);
    show_free_map(false);
}
