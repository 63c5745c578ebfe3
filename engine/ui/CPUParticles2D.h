#pragma once
// Particles simulated on the CPU in a control's own plane (rain streaks,
// drifting dust): the shared emitter runs flat (x right, y down the screen),
// each live particle is drawn as the picture centred on it, scaled by its
// size factor and tinted by the emitter's colour. The control passes the
// pointer through and emits around its own position (its top-left corner),
// so place it with set_position. `preprocess` seconds are simulated when it
// enters the tree, so a screen starts full instead of filling up.
#include <memory>

#include "engine/scene3d/ParticleEmitter.h"
#include "engine/ui/Control.h"

namespace eng {

class Texture;

class CPUParticles2D : public Control {
public:
    explicit CPUParticles2D(std::string name = "CPUParticles2D");

    ParticleEmitter emitter;
    std::shared_ptr<Texture> texture;
    double preprocess = 0.0;

    void ready() override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "CPUParticles2D"; }

private:
    void step(double dt);
};

}  // namespace eng
