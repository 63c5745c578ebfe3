/*
 * Paints two pictures pixel by pixel, hangs them in the control tree as full-screen layers that
 * ignore the pointer, and from then on changes only their opacity and visibility. Strengths are
 * read afresh from the current quality preset whenever apply runs, so no copy of them can go
 * stale.
 */
#include "scripts/hud/HudFilm.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rng.h"
#include "engine/render/Texture.h"
#include "engine/ui/Control.h"
#include "engine/ui/TextureRect.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/Quality.h"

namespace {

// Without a Quality object the default level's preset is used, so the strengths can be asked for
// at any time.
const eng::Dict& current_preset() {
    if (const Quality* q = Quality::get()) return q->preset();
    return Quality::PRESETS[Quality::DEFAULT_LEVEL];
}

}  // namespace

HudFilm::HudFilm(HUD& hud) : _hud(hud) {}
HudFilm::~HudFilm() = default;

eng::Image HudFilm::paint_vignette() {
    constexpr int N = VIGNETTE_SIZE;
    constexpr double C = N / 2.0;
    const double corner = C * std::sqrt(2.0);
    eng::Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Dividing by the corner distance makes d 0 in the middle and 1 at a corner. Up to d =
            // 0.45 the picture stays clear; d = 0.725 gives t = 0.5 and opacity 0.5.
            const double d = std::hypot(x - C, y - C) / corner;
            const double t = std::clamp((d - 0.45) / 0.55, 0.0, 1.0);
            img.set_pixel(x, y, eng::Color(0, 0, 0, float(t * t * (3.0 - 2.0 * t))));
        }
    return img;
}

eng::Image HudFilm::paint_grain() {
    constexpr int N = GRAIN_SIZE;
    eng::Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float g = float(0.35 + 0.65 * eng::randf());
            const float a = float(0.8 * eng::randf());
            img.set_pixel(x, y, eng::Color(g, g, g, a));
        }
    return img;
}

void HudFilm::build(eng::Control* slot) {
    // A second call does nothing, so the layers are never doubled.
    if (!slot || _vignette) return;
    auto vignette = std::make_shared<eng::Texture>(paint_vignette(), eng::Texture::Filter::Linear);
    _vignette = slot->make_child<eng::TextureRect>(vignette, "vignette");
    _vignette->stretch_mode = eng::StretchMode::Scale;
    _vignette->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _vignette->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _vignette->mouse_filter = eng::MouseFilter::Ignore;

    auto grain = std::make_shared<eng::Texture>(paint_grain(), eng::Texture::Filter::Nearest, /*repeat=*/true);
    _grain = slot->make_child<eng::TextureRect>(grain, "grain");
    _grain->stretch_mode = eng::StretchMode::Tile;
    _grain->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _grain->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _grain->mouse_filter = eng::MouseFilter::Ignore;
    _grain->hide();
    apply();
}

float HudFilm::vignette_opacity() const {
    // A preset without this key counts as 0, which hides the layer; 0.4 becomes 0.22 in the flat
    // look.
    const float v = float(current_preset().get_real("vignette", 0.0));
    return _flat ? v * FLAT_VIGNETTE : v;
}

float HudFilm::grain_opacity() const { return float(current_preset().get_real("grain", 0.0)); }

bool HudFilm::grain_shown() const { return grain_opacity() > 0.001f && !_flat; }

void HudFilm::apply() {
    if (_vignette) {
        _vignette->modulate.a = vignette_opacity();
        // A fully transparent layer is hidden rather than left visible at zero opacity.
        _vignette->set_visible(_vignette->modulate.a > 0.0f);
    }
    if (_grain) {
        _grain->modulate.a = grain_opacity();
        _grain->set_visible(grain_shown());
    }
}

void HudFilm::set_flat_look(bool v) {
    _flat = v;
    // The item bar reads the HUD's own flag, so both must change together.
    _hud._flat_look = v;
    apply();
}
