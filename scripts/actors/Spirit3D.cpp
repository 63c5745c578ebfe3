/*
 * Floats a figure on two sine waves and eases its yaw toward the bound player. nearness() feeds
 * both, so the figure breathes and turns faster as the player approaches. ready() must store the
 * rest height before process() adds its offsets to it.
 */
#include "scripts/actors/Spirit3D.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

Spirit3D::Spirit3D(std::string name) : eng::Node3D(std::move(name)) {}

void Spirit3D::ready() { _rest_y = position().y; }

double Spirit3D::nearness() const {
    const eng::Node3D* p = _player.get();
    if (!p || notice_range <= 0.0) return 0.0;
    const double d = glm::distance(global_position(), p->global_position());
    return std::clamp(1.0 - d / notice_range, 0.0, 1.0);
}

void Spirit3D::process(double dt) {
    _t += dt;
    const double near = nearness();
    if (is_visible_in_tree()) {
        const double bob = 0.02 * std::sin(_t * breath * (1.0 + 1.5 * near));
        glm::vec3 p = position();
        p.y = static_cast<float>(_rest_y + hover * std::sin(0.7 * _t) + bob);
        set_position(p);
    }
    if (turns) {
        double want = 0.0;
        if (const eng::Node3D* pl = _player.get()) {
            const glm::vec3 d = pl->global_position() - global_position();
            want = std::atan2(d.x, d.z);
        }
        const double cur = yaw();
        // The shorter way round; the heading itself is never wrapped.
        const double two_pi = glm::two_pi<double>();
        // fmod leaves up to a full turn either way, and the two corrections bring it within half a
        // turn: from 3 to -3 the difference of -6 becomes about 0.28.
        double diff = std::fmod(want - cur, two_pi);
        if (diff > glm::pi<double>()) diff -= two_pi;
        if (diff < -glm::pi<double>()) diff += two_pi;
        const double k = std::clamp(dt * (0.4 + 2.2 * near), 0.0, 1.0);
        set_yaw(static_cast<float>(cur + diff * k));
    }
}
