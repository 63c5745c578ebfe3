#pragma once
// The full-screen view effect over the 3D view (canvas layer 5): eases the
// flat 2D look in and out, tears on every switch and glitch, and wobbles
// while the doorplate runs low. It follows GameState's view by itself and
// keeps running while the game is paused, so a tear still decays under the
// pause menu.
//
// Each frame it hands the full-screen pass `shaders/dimension` its four
// values: `amount` (0 no effect, 1 the full 2D look), `tear`, `unstable`
// (the wobble) and `time`. The easing is plain state, stepped in process(),
// so it is tested without a window.
#include "engine/core/Node.h"
#include "engine/core/Service.h"

namespace eng {
class ScreenEffect;
}

class ModeFX : public eng::Node, public eng::Service<ModeFX> {
public:
    ModeFX();
    ~ModeFX() override;

    static constexpr int LAYER = 5;
    static constexpr const char* SHADER = "dimension";  // shaders/dimension.glsl
    // Rates per second; each moves its value at a constant speed and lands on the target exactly.
    static constexpr double AMOUNT_RATE = 3.4;
    static constexpr double TEAR_DECAY = 2.6;  // a full tear is gone in about 0.38 s
    static constexpr double SWAY_RATE = 0.8;
    // Floors while the HUD's mirror view is on in the 2D look.
    static constexpr double MIRROR_AMOUNT = 0.82;
    static constexpr double MIRROR_SWAY = 0.35;

    // What the full-screen pass receives, as last written.
    struct ShaderParams {
        float amount = 0.0f;
        float tear = 0.0f;
        float unstable = 0.0f;
        float time = 0.0f;
    };

    // Target 1 for the 2D look, 0 for 3D, with a full tear. `instant` puts the
    // look there at once with no tear and writes the shader in the same call.
    virtual void set_2d(bool is_2d, bool instant = false);
    // The tear is raised to `strength`, never lowered.
    virtual void pulse_tear(double strength = 1.0);
    // A full tear with the "tear" sound.
    virtual void glitch();

    bool is_2d_target() const { return target > 0.5; }
    const ShaderParams& shader_params() const { return _params; }
    // The full-screen pass at layer 5 (made when the service enters the tree).
    eng::ScreenEffect* screen() const { return _screen; }

    // The wobble the doorplate asks for: none while it is stopped or at half
    // or more, full from one sixth down.
    static double target_sway(bool doorplate_running, double doorplate);

    void ready() override;
    void process(double dt) override;

    double amount = 0.0;  // 0 the 3D look, 1 the full 2D look
    double target = 0.0;
    double tear = 0.0;
    double sway = 0.0;  // sent as `unstable`
    double time = 0.0;  // seconds, never wrapped

protected:
    // The HUD's mirror view; the effect holds its 2D look strong while it is on.
    virtual bool _mirror_view() const;
    void _write_shader();

private:
    ShaderParams _params;
    eng::ScreenEffect* _screen = nullptr;
};
