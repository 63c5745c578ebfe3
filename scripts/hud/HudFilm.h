#pragma once
// The film look laid over the gameplay layer: a darkened vignette stretched
// over the screen and a still film grain tiled at its own size, both
// painted in code once when the overlay starts. Their strength follows the
// graphics level; the flat look of 2D levels dims the vignette and drops
// the grain (and keeps the item bar away).
#include <memory>

#include "engine/io/Image.h"

namespace eng {
class Control;
class TextureRect;
class Texture;
}  // namespace eng

class HUD;

class HudFilm {
public:
    static constexpr int VIGNETTE_SIZE = 192;
    static constexpr int GRAIN_SIZE = 96;
    static constexpr float FLAT_VIGNETTE = 0.55f;

    explicit HudFilm(HUD& hud);
    ~HudFilm();

    // Paints both pictures and puts them under the overlay's film slot.
    void build(eng::Control* slot);
    // Renews both strengths from the graphics level (each frame, on a level
    // change and when the flat look changes).
    void apply();
    void set_flat_look(bool v);
    bool flat_look() const { return _flat; }

    // What the current level and look give.
    float vignette_opacity() const;
    float grain_opacity() const;
    bool grain_shown() const;

    // Black with opacity smoothstep(0.45, 1, d), d the distance from the
    // middle over the distance to a corner.
    static eng::Image paint_vignette();
    // Grey 0.35 + 0.65·u with opacity 0.8·u′, fresh random numbers each pixel.
    static eng::Image paint_grain();

    eng::TextureRect* vignette() const { return _vignette; }
    eng::TextureRect* grain() const { return _grain; }

private:
    HUD& _hud;
    bool _flat = false;
    eng::TextureRect* _vignette = nullptr;
    eng::TextureRect* _grain = nullptr;
};
