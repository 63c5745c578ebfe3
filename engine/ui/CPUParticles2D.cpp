#include "engine/ui/CPUParticles2D.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

namespace eng {

CPUParticles2D::CPUParticles2D(std::string name) : Control(std::move(name)) {
    mouse_filter = MouseFilter::Ignore;
    emitter.flatness = 1.0f;
    emitter.gravity = glm::vec3(0.0f, 98.0f, 0.0f);
    emitter.direction = glm::vec3(1.0f, 0.0f, 0.0f);
}

void CPUParticles2D::ready() {
    // Run ahead in steps about a frame long, as the screen would have.
    double left = preprocess;
    while (left > 1e-9) {
        const double dt = std::min(left, 1.0 / 30.0);
        step(dt);
        left -= dt;
    }
}

void CPUParticles2D::process(double dt) { step(dt); }

void CPUParticles2D::step(double dt) {
    // The emitter works in 3D; the control's plane is its z = 0 plane.
    const glm::vec2 at = position();
    glm::mat4 m(1.0f);
    m[3] = glm::vec4(at.x, at.y, 0.0f, 1.0f);
    emitter.step(dt, m);
}

void CPUParticles2D::draw(Canvas& canvas) {
    // Particles live in the parent's space (they stay behind as the control
    // moves); the control draws in its own, so take its position back out.
    const glm::vec2 at = position();
    const Color tint = emitter.color;
    for (const ParticleEmitter::Particle& p : emitter.particles()) {
        if (!p.alive) continue;
        const glm::vec2 c = glm::vec2(p.position.x, p.position.y) - at;
        if (texture && !texture->empty()) {
            const glm::vec2 s = glm::vec2(float(texture->width()), float(texture->height())) * p.scale;
            canvas.draw_texture(*texture, Rect2(c - s * 0.5f, s), tint);
        } else {
            const float s = 2.0f * p.scale;
            canvas.draw_rect(Rect2(c.x - s * 0.5f, c.y - s * 0.5f, s, s), tint);
        }
    }
}

}  // namespace eng
