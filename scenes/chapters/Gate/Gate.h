#pragma once
// The gate (scene `scenes/Gate`): the last chapter of the road. A dark,
// rainy open ground with a lone double door at its far end. The door does
// not open at first; turning its plate over shows "向 死 而 生"; pushed
// again, it opens: Panzi chooses to stay behind, and the run ends on the
// ending screen: "hidden" when the two companions trusted the player all
// the way here, "sacrifice" otherwise. No doorplate, no enemy, nothing that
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
    // The hidden ending opens when both companions kept their faith in the
    // player on the way here, read as they reach the door (before the door
    // raises Panzi's by 25). The road alone takes Panzi from 50 to 96 (deep
    // sea +18, the werewolf table +8, the decision room +20): he needs the
    // player's own kindness besides ("别怕，我在" in the prologue, time over
    // the cards), not taken back ("你听错了", walking out of the theatre).
    // Zengliang stays at 90 or more unless a walk down his mailbox road left
    // him behind twice (a clean first walk ends at 97).
    static constexpr int HIDDEN_PANZI = 98;
    static constexpr int HIDDEN_ZENGLIANG = 90;

    Gate();

    void build_scene() override;
    void process(double dt) override;
    eng::Task<> _start_flow() override;

    eng::Task<> _push_door();
    eng::Task<> _flip_plate();
    eng::Task<> _ending();
    // "hidden" when Panzi's trust at the door holds HIDDEN_PANZI and
    // Zengliang's HIDDEN_ZENGLIANG (a missing value counts as 0), else "sacrifice".
    static std::string ending_for(const eng::Dict& trust_at_door);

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
