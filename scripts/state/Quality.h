#pragma once
// The player's graphics level, one of three presets. It sets the window's
// 3D render scale and multisampling at once and tunes every scene after it
// is added (glow, colour grading, tone mapping, shadows, particle counts).
// The level lives in quality.cfg; every change is announced by `changed`.
// Keeps running while the tree is paused.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Service.h"
#include "engine/io/Json.h"

// What tuning a 3D environment sets, worked out from the current preset.
// The 3D renderer's environment takes these values; kept as plain data so
// the numbers are tested without a renderer.
namespace eng {
class Environment;
}

struct QualityEnv {
    bool glow = false;           // when false the glow values below are left as they were
    double glow_intensity = 0.0;
    double glow_bloom = 0.0;
    double glow_hdr_threshold = 0.95;
    // Glow level intensities by level number; levels 0 and 6 are not touched.
    double glow_level[7] = {0, 0, 0, 0, 0, 0, 0};
    bool grade = false;          // colour adjustment on
    double contrast = 1.0;
    double saturation = 1.0;
    double brightness = 1.0;
    // Tone mapping is the same at every level.
    bool aces = true;
    double exposure = 1.04;
};

class Quality : public eng::Node, public eng::Service<Quality> {
public:
    Quality();
    ~Quality() override;

    static constexpr const char* FILE_NAME = "quality.cfg";
    static constexpr const char* SECTION = "video";
    static constexpr const char* KEY = "quality";
    // A level and whatever else a player or an older build put beside it.
    static constexpr eng::ReadLimits FILE_LIMITS{16 * 1024, 256, eng::Json::MAX_DEPTH};
    static constexpr int DEFAULT_LEVEL = 1;
    // The first start's level when the frames are drawn on the CPU.
    static constexpr int SOFTWARE_LEVEL = 0;
    // Metadata key under which an emitter keeps the count it was built with,
    // so repeated tunings start from it and never drift.
    static constexpr const char* BASE_AMOUNT_META = "base_amount";

    static const char* const NAMES[3];
    // One keyed record per level: scale, msaa, glow, bloom, glow_levels, fog,
    // particles, grade, vignette, grain, shadows.
    static const eng::Dict PRESETS[3];

    int level = DEFAULT_LEVEL;
    // Whether the frames are drawn on the CPU (no GPU); asked only on a
    // first start. Tests put their own answer here.
    std::function<bool()> software_renderer;

    // The window's 3D settings as last applied (the renderer reads these).
    double render_scale = 0.88;
    int msaa_samples = 2;  // 0, 2 or 4
    bool bilinear_upscale = true;

    const eng::Dict& preset() const;
    std::string label() const;
    double fog_mul() const;
    void set_level(int v);
    int cycle();

    // Tuning data for what apply_scene touches.
    QualityEnv env_settings() const;
    bool shadows_on() const;
    // The particle count an emitter gets from the count it was built with.
    int particle_amount(int base_amount) const;

    // Reads quality.cfg and updates the window, without `changed`. Called once
    // when the service starts; tests call it again after writing the file.
    void load();

    // Tunes one scene: every environment, directional light and particle
    // emitter below the root, at any depth. Nothing for a root that is
    // missing or not in the tree.
    void apply_scene(eng::Node* root) const;

    // Tunes the running main scene again; set_level queues it for the end of
    // the frame, so a press that changes the level finishes first and the
    // scene is tuned once.
    void apply_current();
    // The node that holds the current level or screen (the main scene's
    // root); apply_current tunes what is under it.
    void set_scene_root(eng::Node* root) { _scene_root = root; }

    eng::Signal<int> changed;

    // Glow, grading and tone mapping of one environment.
    void _tune_env(eng::Environment& env) const;

private:
    void _apply_viewport();
    void _write_level();
    bool _retune_queued = false;
    eng::Weak<eng::Node> _scene_root;
};
