#pragma once
// Particles simulated on the CPU and drawn as instances of one mesh (a rain
// streak, a paper scrap): everything of one emitter is a single instanced
// draw. The simulation (ParticleEmitter) runs in process(), so it pauses
// with the tree. `amount` may be retuned at run time (the quality presets
// scale it); the emitter then starts over.
#include <memory>

#include "engine/scene3d/ParticleEmitter.h"
#include "engine/scene3d/VisualInstance3D.h"

namespace eng {

class Mesh;
class Material;

class CPUParticles3D : public VisualInstance3D {
public:
    explicit CPUParticles3D(std::string name = "CPUParticles3D");
    ~CPUParticles3D() override;

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material_override;
    ParticleEmitter emitter;

    int amount() const { return emitter.amount(); }
    void set_amount(int n) { emitter.set_amount(n); }
    bool emitting() const { return emitter.emitting; }
    void set_emitting(bool on) { emitter.emitting = on; }
    // Starts a one-shot burst (or the stream) over.
    void restart() { emitter.restart(); }

    // Emitted once when a one-shot burst has finished and its particles are gone.
    Signal<> finished;

    void process(double dt) override;
    void collect(RenderList& list, const Camera3D& camera) override;

private:
    bool _was_finished = false;
};

}  // namespace eng
