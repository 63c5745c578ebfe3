#pragma once
// The deep-sea trial (scene `scenes/DeepSea`), 潘子's: a diver in a dark
// sea whose oxygen drains. The torch shows the way but draws the beast
// closer; two glowing "exits" are its mouth. To win, switch the torch on,
// come within reach and hold the light on the beast for 3 s. Oxygen at 0
// starts the trial again with a faster beast, as often as it takes.
//
// Drawn in three layers: the sea, the beast and the diver on the frame's
// canvas; over them the darkness (shaders/darkness), which leaves a halo
// round the diver and the torch's cone; above the darkness the false exits'
// glow and the oxygen and stare gauges.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Task.h"
#include "scripts/world2d/Level2D.h"

namespace eng {
class CanvasMaterial;
class Texture;
}  // namespace eng

class DeepSea : public Level2D {
public:
    static constexpr const char* PATH = "scenes/DeepSea";
    static constexpr double OXYGEN_MAX = 100.0;
    static constexpr float SWIM_SPEED = 210.0f;
    static constexpr double DRAIN = 1.15;        // oxygen per second
    static constexpr double TORCH_DRAIN = 0.55;  // more per second with the torch on
    static constexpr float STRIKE_REACH = 150.0f;
    static constexpr double STRIKE_COOLDOWN = 3.0;
    static constexpr double STRIKE_OXYGEN = 14.0;
    static constexpr float STRIKE_PUSH = 180.0f;
    static constexpr float EXIT_REACH = 66.0f;
    static constexpr double EXIT_OXYGEN = 12.0;
    static constexpr float STARE_START = 500.0f;
    static constexpr float STARE_HOLD = 560.0f;
    static constexpr double STARE_TIME = 3.0;
    static constexpr glm::vec2 START{300.0f, 560.0f};
    static constexpr glm::vec2 RETRY_START{230.0f, 380.0f};
    static constexpr glm::vec2 BEAST_START{1050.0f, 380.0f};
    static constexpr const char* HINT = "摇杆游动 · 手电会引来它 · 靠近后点「照向它」";
    // The canvas layers above the frame's: the darkness, then what shines through it.
    static constexpr int DARK_LAYER = LAYER + 1;
    static constexpr int GLOW_LAYER = LAYER + 2;

    struct FalseExit {
        glm::vec2 pos;
        std::string label;
        bool taken = false;
    };
    struct Bubble {
        float x = 0.0f, y = 0.0f, radius = 2.0f, speed = 10.0f;
    };

    DeepSea();
    ~DeepSea() override;

    void build_level() override;
    void process_level(double delta) override;
    void draw_world() override;
    void draw_player() override;
    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;
    // Where the diver, the beast and the false exits' glow are, and the light.
    bool offers_play_facts() const override { return true; }
    eng::Dict play_facts() const override;

    // The flashlight button and key.
    void toggle_torch();
    // The interact button "照向它" and key.
    void start_stare();
    // The beast's approach speed in px/s (with the torch on).
    double beast_speed() const { return 16.0 + 10.0 * beast_mult; }
    eng::Task<> _fail(std::string reason);
    eng::Task<> _succeed();

    glm::vec2 beast_pos = BEAST_START;
    double oxygen = OXYGEN_MAX;
    bool flash_on = false;
    glm::vec2 flash_dir{1.0f, 0.0f};
    bool facing = false;
    double face_progress = 0.0;
    double beast_mult = 1.0;
    double attack_cd = 0.0;
    bool success = false;
    bool started = false;
    bool _intro_running = false;
    double _time = 0.0;
    std::vector<FalseExit> exits;
    std::vector<Bubble> bubbles;
    // The darkness layer's shader, with its four uniforms set every frame of play.
    std::unique_ptr<eng::CanvasMaterial> _darkness;

private:
    eng::Task<> _intro();
    void _end_stare();
    void _set_uniforms();
    void _draw_sea();
    void _draw_beast();
    void _draw_glows(eng::Canvas& c);
    void _draw_gauges(eng::Canvas& c);

    // A white picture the darkness is drawn as, so its uv spans the canvas.
    std::shared_ptr<eng::Texture> _sheet;
};
