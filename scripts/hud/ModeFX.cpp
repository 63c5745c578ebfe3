#include "scripts/hud/ModeFX.h"

#include <algorithm>

#include "engine/render/PostFx.h"
#include "engine/scene3d/ScreenEffect.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"

namespace {

double move_toward(double from, double to, double step) {
    if (from < to) return std::min(from + step, to);
    return std::max(from - step, to);
}

}  // namespace

ModeFX::ModeFX() : eng::Node("ModeFX") {
    set_process_mode(eng::ProcessMode::Always);
}

ModeFX::~ModeFX() = default;

void ModeFX::ready() {
    // The pass reads the frame below it and draws over the 3D view, under the HUD.
    if (!_screen) _screen = add_child(std::make_unique<eng::ScreenEffect>("Screen", SHADER, LAYER));
    _write_shader();
    // Connected at program start, before any level, so the look starts easing
    // before the level hears the same switch.
    if (GameState* gs = GameState::get()) gs->mode_changed.connect(this, [this](bool is_2d) { set_2d(is_2d); });
}

void ModeFX::set_2d(bool is_2d, bool instant) {
    target = is_2d ? 1.0 : 0.0;
    tear = 1.0;
    if (instant) {
        amount = target;
        tear = 0.0;
        _write_shader();
    }
}

void ModeFX::pulse_tear(double strength) { tear = std::max(tear, strength); }

void ModeFX::glitch() {
    tear = 1.0;
    AudioDirector::sfx("tear", -4.0);
}

double ModeFX::target_sway(bool doorplate_running, double doorplate) {
    if (!doorplate_running || doorplate >= 0.5) return 0.0;
    return std::clamp((0.5 - doorplate) * 3.0, 0.0, 1.0);
}

bool ModeFX::_mirror_view() const {
    const HUD* hud = HUD::get();
    return hud && hud->mirror_view;
}

void ModeFX::process(double dt) {
    time += dt;
    amount = move_toward(amount, target, AMOUNT_RATE * dt);
    tear = move_toward(tear, 0.0, TEAR_DECAY * dt);
    const GameState* gs = GameState::get();
    const double want_sway = gs ? target_sway(gs->doorplate_active, gs->doorplate) : 0.0;
    sway = move_toward(sway, want_sway, SWAY_RATE * dt);
    if (target > 0.5 && _mirror_view()) {
        amount = std::max(amount, MIRROR_AMOUNT);
        sway = std::max(sway, MIRROR_SWAY);
    }
    _write_shader();
}

void ModeFX::_write_shader() {
    _params.amount = static_cast<float>(amount);
    _params.tear = static_cast<float>(tear);
    _params.unstable = static_cast<float>(sway);
    _params.time = static_cast<float>(time);
    if (!_screen || !_screen->fx) return;
    eng::PostFx& fx = *_screen->fx;
    fx.set("amount", _params.amount);
    fx.set("tear", _params.tear);
    fx.set("unstable", _params.unstable);
    fx.set("time", _params.time);
    // With all three at 0 the shader passes the frame through untouched;
    // skipping it then saves a full-screen copy every frame of the 3D view.
    _screen->visible = amount > 0.0 || tear > 0.0 || sway > 0.0;
}
