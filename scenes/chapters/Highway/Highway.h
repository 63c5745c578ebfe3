#pragma once
// The highway (scene `scenes/Highway`): Zengliang's trial. A straight
// night road 420 m long with a lit house far down it. Each time the player
// comes near the house it jumps further away and he ages; after the second
// chase the house stands beyond the road's end, and the only way on is to
// turn round and walk back past the start. A phone hanging in front of the
// start shows his ageing face, and his mirror self at the roadside explains
// the rule. No doorplate, no enemy, nothing that hurts.
//
// The player starts facing −z, toward the phone and the mirror self; the
// house lies behind him, toward +z.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "scripts/world/Chapter.h"

namespace eng {
class Label3D;
}

class Highway : public Chapter {
public:
    static constexpr const char* PATH = "scenes/Highway";
    static constexpr float ROAD_LEN = 420.0f;
    static constexpr float ROAD_MIN = -ROAD_LEN * 0.5f;
    static constexpr float ROAD_MAX = ROAD_LEN * 0.5f;
    static constexpr float HOUSE_START = 60.0f;
    static constexpr float PUSH_STEP = 55.0f;   // the house recedes by this × the chase count
    static constexpr float CHASE_REACH = 6.0f;  // along z, from the house
    // The player stays 2 m inside the road's ends, and on the verges at the
    // sides (which end 30.8 m from the centre line).
    static constexpr float Z_LIMIT = ROAD_MAX - 2.0f;
    static constexpr float VERGE_EDGE = 30.8f;
    static constexpr float X_LIMIT = VERGE_EDGE - 0.8f;
    static constexpr float SOLVE_Z = -26.0f;  // walking back past this, after two chases, solves it
    static constexpr glm::vec3 MIRROR_AT{-5.0f, 0.0f, -14.0f};
    static constexpr glm::vec3 PHONE_AT{1.2f, 0.9f, -1.0f};

    Highway();

    void build_scene() override;
    void process(double dt) override;
    eng::Task<> _start_flow() override;

    // "房子 %.1fkm" for sign `index` after `chases` chases.
    static std::string sign_text(int index, int chases);
    void _refresh_signs();
    void _update_hint();

    eng::Task<> _on_chase();
    eng::Task<> _look_phone();
    eng::Task<> _talk_mirror();
    eng::Task<> _solve();

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    float house_z() const { return _house_z; }
    int chases() const { return _chases; }
    bool solved() const { return _solved; }
    const std::vector<eng::Label3D*>& signs() const { return _signs; }
    eng::Node3D* house() const { return _house; }

private:
    void _build_road();
    void _build_signs();
    void _build_lamps();
    void _build_house();
    void _build_mirror_and_phone();
    // The house glides to `z` over `seconds`; the chapter's own z is set at once.
    void _move_house(float z, double seconds);

    float _house_z = HOUSE_START;
    int _chases = 0;
    bool _solved = false;
    double _sign_time = 0.0;  // seconds since the signs were last rewritten
    eng::Node3D* _house = nullptr;
    std::vector<eng::Label3D*> _signs;
};
