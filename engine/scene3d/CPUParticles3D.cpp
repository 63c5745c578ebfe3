/*
 * Steps the emitter once per process() and, when drawn, adds one render item per live particle for
 * each mesh surface that has a material. The finished signal is edge-triggered through
 * _was_finished.
 */
#include "engine/scene3d/CPUParticles3D.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

namespace eng {

CPUParticles3D::CPUParticles3D(std::string name) : VisualInstance3D(std::move(name)) { cast_shadow = false; }
CPUParticles3D::~CPUParticles3D() = default;

void CPUParticles3D::process(double dt) {
    emitter.step(dt, global_transform());
    const bool done = emitter.finished();
    if (done && !_was_finished) {
        // Set before the emit, and no member is touched after it, because a handler may restart
        // the emitter or free this node.
        _was_finished = true;
        finished.emit();
        return;
    }
    if (!done) _was_finished = false;
}

void CPUParticles3D::collect(RenderList& list, const Camera3D&) {
    if (!mesh) return;
    // With local_coords the particle positions are relative to the node; otherwise they are
    // already in world space and need no base transform.
    const glm::mat4 base = emitter.local_coords ? global_transform() : glm::mat4(1.0f);
    for (int si = 0; si < mesh->surface_count(); ++si) {
        const Mesh::Surface& s = mesh->surface(si);
        const Material* m = material_override ? material_override.get() : s.material.get();
        if (!m) continue;
        const Aabb& b = s.arrays->bounds();
        for (const ParticleEmitter::Particle& p : emitter.particles()) {
            if (!p.alive) continue;
            glm::mat4 model = glm::translate(base, p.position);
            model = glm::scale(model, s.scale * p.scale);
            list.add(s.arrays.get(), m, model, b.transformed(model));
            list.set_last_casts_shadow(cast_shadow);
        }
    }
}

}  // namespace eng
