#pragma once
// The gate (scene `scenes/Gate`): the last chapter of the road. A dark,
// rainy open ground with a lone double door at its far end. The door does
// not open at first; turning its plate over shows "向 死 而 生"; pushed
// again, it opens: Panzi chooses to stay behind, and the run ends on the
// ending screen, "hidden" when the two companions beside the player trust
// him enough, "sacrifice" otherwise. No doorplate, no enemy, nothing that
// hurts.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "scripts/world/Chapter.h"

namespace eng {
class Label3D;
class OmniLight3D;
}  // namespace eng

class Gate : public Chapter {
public:
    static constexpr const char* PATH = "scenes/Gate";
    static constexpr float GATE_Z = -18.0f;
    static constexpr int RAIN_STREAKS = 90;
    // The hidden ending opens when both of these trust the player at least
    // this much (Panzi's trust read after the door has raised it by 25).
    static constexpr int HIDDEN_TRUST = 40;
    static constexpr const char* HIDDEN_TRUST_A = "panzi";
    static constexpr const char* HIDDEN_TRUST_B = "zengliang";

    Gate();

    void build_scene() override;
    void process(double dt) override;
    eng::Task<> _start_flow() override;

    eng::Task<> _push_door();
    eng::Task<> _flip_plate();
    eng::Task<> _ending();
    // "hidden" when both HIDDEN_TRUST_A and HIDDEN_TRUST_B hold HIDDEN_TRUST or more, else "sacrifice".
    static std::string ending_for(const eng::Dict& trust);

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;
    bool offers_story_debug_state() const override { return true; }
    std::string story_debug_state() const override;

    bool flipped() const { return _flipped; }
    bool tried_believe() const { return _tried_believe; }
    bool done() const { return _done; }
    eng::Label3D* plate_label() const { return _plate_label; }
    eng::Node3D* leaf() const { return _leaf; }
    const std::vector<eng::Node3D*>& rain() const { return _rain; }

private:
    void _build_ground();
    void _build_door();
    void _build_people();
    void _build_rain();
    glm::vec3 _rain_spot(float y);

    bool _flipped = false;
    bool _tried_believe = false;
    bool _done = false;
    eng::Node3D* _leaf = nullptr;
    eng::Label3D* _plate_label = nullptr;
    eng::OmniLight3D* _door_light = nullptr;
    std::vector<eng::Node3D*> _rain;
    uint32_t _rain_seed = 90;
};
