#include "scripts/ui/TitleWeather.h"

#include <algorithm>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/CPUParticles2D.h"
#include "engine/ui/ColorRect.h"
#include "scripts/audio/AudioDirector.h"

namespace {
const eng::Color FLASH_COLOR(0.78f, 0.84f, 1.0f, 1.0f);
const eng::Color BRIGHT_TINT(1.25f, 1.28f, 1.4f, 1.0f);
}  // namespace

TitleWeather::TitleWeather() : eng::Control("TitleWeather") { mouse_filter = eng::MouseFilter::Ignore; }

eng::Image TitleWeather::rain_streak() {
    // 2 × 18: fading in from the top, the left column brighter.
    eng::Image img(2, 18);
    const eng::Color c(0.72f, 0.80f, 0.92f, 1.0f);
    for (int y = 0; y < 18; ++y) {
        img.set_pixel(0, y, c.with_alpha(0.55f * float(y) / 18.0f));
        img.set_pixel(1, y, c.with_alpha(0.30f * float(y) / 18.0f));
    }
    return img;
}

eng::Image TitleWeather::dust_mote() { return eng::Image(3, 3, eng::Color(0.86f, 0.82f, 0.72f, 0.5f)); }

void TitleWeather::ready() {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The positions are taken from the view as it is now and do not follow
    // later size changes.
    const glm::vec2 view = layer_size();

    struct Spec {
        const char* name;
        eng::Image picture;
        int amount;
        float life, randomness;
        double ahead;
        glm::vec2 at, box, dir;
        float spread, gravity, v0, v1, s0, s1;
    };
    const Spec specs[] = {
        {"Rain", rain_streak(), RAIN_COUNT, 0.85f, 0.6f, 0.85, {view.x * 0.5f, -40.0f}, {1400, 60}, {0.22f, 1.0f},
         6.0f, 900.0f, 520.0f, 760.0f, 0.55f, 1.0f},
        {"Dust", dust_mote(), DUST_COUNT, 7.0f, 0.8f, 6.0, view * 0.5f, {1400, 800}, {-0.25f, -1.0f}, 45.0f, -3.0f,
         4.0f, 16.0f, 0.4f, 1.1f},
    };
    eng::CPUParticles2D** slots[] = {&_rain, &_dust};
    for (int i = 0; i < 2; ++i) {
        const Spec& sp = specs[i];
        // Set up before it joins the tree: it simulates `preprocess` seconds
        // as it enters, so the screen starts full.
        auto p = std::make_unique<eng::CPUParticles2D>(sp.name);
        p->texture = std::make_shared<eng::Texture>(sp.picture, eng::Texture::Filter::Nearest);
        p->preprocess = sp.ahead;
        p->set_position(sp.at);
        eng::ParticleEmitter& e = p->emitter;
        e.set_amount(sp.amount);
        e.lifetime = sp.life;
        e.explosiveness = 0.0f;
        e.randomness = sp.randomness;
        e.emission_box_extents = glm::vec3(sp.box, 0.0f);
        e.direction = glm::vec3(sp.dir, 0.0f);
        e.spread = sp.spread;
        e.gravity = glm::vec3(0.0f, sp.gravity, 0.0f);
        e.velocity_min = sp.v0;
        e.velocity_max = sp.v1;
        e.scale_min = sp.s0;
        e.scale_max = sp.s1;
        *slots[i] = add_child(std::move(p));
    }

    _flash = make_child<eng::ColorRect>(FLASH_COLOR.with_alpha(0.0f), "Flash");
    _flash->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _flash->mouse_filter = eng::MouseFilter::Ignore;
}

double TitleWeather::pulse_of(double k) {
    if (k > 0.72) return (k - 0.72) / 0.28;  // the first flash, 1 falling to 0
    if (k > 0.42) return 0.35;               // the after-glow
    return 0.8 * k / 0.42;                   // the second flash, 0.8 falling to 0
}

void TitleWeather::process(double dt) {
    _next_strike -= dt;
    if (_next_strike <= 0.0) {
        _next_strike = eng::randf_range(5.0, 13.0);
        _bolt = 1.0;
        const double pitch = eng::randf_range(0.85, 1.1);
        if (eng::SceneTree* t = tree()) {
            // The strike may be gone by then (a new title); the timer is the
            // tree's, so the sound plays once whatever became of the layer.
            t->create_timer(THUNDER_DELAY, true)->timeout.connect([pitch] { AudioDirector::sfx("thunder", -6.0, pitch); });
        }
    }
    if (_bolt > 0.0) {
        _bolt = std::max(0.0, _bolt - DECAY * dt);
        bolt_energy = std::clamp(pulse_of(_bolt), 0.0, 1.0);
        if (_bolt <= 0.0) bolt_energy = 0.0;
        modulate = _bolt > 0.72 ? BRIGHT_TINT : eng::Color(1, 1, 1, 1);
    } else {
        bolt_energy = 0.0;
        modulate = eng::Color(1, 1, 1, 1);
    }
    if (_flash) _flash->color = FLASH_COLOR.with_alpha(float(0.5 * bolt_energy));
}
