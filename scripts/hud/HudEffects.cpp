/*
 * Holds the timing and opacity of three screen effects; a start call sets up a timer, tick moves
 * the values on by the frame time, and an idle effect's tick returns at once. The black cover also
 * numbers its fades, so a caller that waited on one can tell whether a later call has replaced it.
 */
#include "scripts/hud/HudEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// --- flash ------------------------------------------------------------------------

void HudFlash::start(eng::Color c, double peak, double time) {
    color = eng::Color(c.r, c.g, c.b, 1.0f);
    _peak = peak;
    // The floor keeps both divisors in tick above zero.
    _time = std::max(time, 1e-6);
    _t = 0.0;
    _on = true;
    opacity = 0.0;
}

// Rises to the peak in the first fifth of the time, falls back in the rest.
void HudFlash::tick(double dt) {
    if (!_on) return;
    _t += dt;
    const double rise = 0.2 * _time;
    // With peak 0.8 and time 0.5 the rise lasts 0.1 s, so opacity is 0.4 at 0.05 s and 0.4 again
    // at 0.3 s.
    if (_t < rise) {
        opacity = _peak * (_t / rise);
    } else if (_t < _time) {
        opacity = _peak * (1.0 - (_t - rise) / (_time - rise));
    } else {
        opacity = 0.0;
        _on = false;
    }
}

// --- black cover ----------------------------------------------------------------------

int HudBlack::fade(double to, double time) {
    // Starting from the current opacity avoids a jump when a fade replaces a running one.
    _from = opacity;
    _to = to;
    _time = std::max(time, 0.0);
    _t = 0.0;
    _on = true;
    blocks_input = true;  // from the first frame of either fade
    // An instant fade finishes here, so tick never divides by a zero time.
    if (_time <= 0.0) {
        opacity = _to;
        _on = false;
    }
    return ++_id;
}

void HudBlack::tick(double dt) {
    if (!_on) return;
    _t += dt;
    const double k = std::min(1.0, _t / _time);
    opacity = _from + (_to - _from) * k;
    if (k >= 1.0) _on = false;
}

void HudBlack::end_fade_from(int id) {
    // An outdated number must not uncover the screen under a newer fade.
    if (!is_latest(id)) return;
    opacity = 0.0;
    _on = false;
    blocks_input = false;
}

void HudBlack::set_black() {
    // A new number turns pending end_fade_from calls into no-ops.
    ++_id;
    _on = false;
    opacity = 1.0;
    blocks_input = true;
}

void HudBlack::clear() {
    ++_id;
    _on = false;
    opacity = 0.0;
    blocks_input = false;
}

// --- hurt --------------------------------------------------------------------------------

float HudHurt::arrow_angle(glm::vec3 from, glm::vec3 pos, double yaw) {
    const glm::vec3 d = from - pos;
    const double bearing = std::atan2(-double(d.x), -double(d.z));
    // At yaw 0 a source towards +z gives 0, and one towards +x gives -pi/2, which is left.
    double rel = bearing - yaw + std::numbers::pi;
    rel = std::remainder(rel, 2.0 * std::numbers::pi);  // into -pi..pi
    return float(-rel);
}

glm::vec2 HudHurt::arrow_position(float a, glm::vec2 screen) {
    const float ring = ARROW_RING * std::min(screen.x * 0.5f, screen.y * 0.5f);
    // Screen y grows downwards, hence the minus: on 1280x720 angle 0 lies 223.2 above the centre.
    return screen * 0.5f + glm::vec2(std::sin(a), -std::cos(a)) * ring;
}

void HudHurt::hit(bool source, glm::vec3 from, glm::vec3 player_pos, double player_yaw, glm::vec2 screen) {
    left = LENGTH;
    edge_opacity = 1.0;
    has_source = source;
    if (!source) {
        arrow_visible = false;
        arrow_opacity = 0.0;
        return;
    }
    arrow_rotation = arrow_angle(from, player_pos, player_yaw);
    arrow_pos = arrow_position(arrow_rotation, screen);
    arrow_visible = true;
    arrow_opacity = 0.92;
}

void HudHurt::tick(double dt) {
    if (left <= 0.0) return;
    left = std::max(0.0, left - dt);
    const double k = left / LENGTH;
    edge_opacity = k;
    if (has_source) {
        arrow_visible = k > 0.0;
        arrow_opacity = 0.92 * k;
    }
}
