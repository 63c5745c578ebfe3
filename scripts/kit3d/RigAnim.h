#pragma once
// Procedural animation of any humanoid skeleton. Binding finds the limbs by
// bone names (a table of rules and words that exclude a bone) or, when the
// names give too few, by where the bones lie; each frame it drives a walk
// cycle, breathing, an idle flavour, talking gestures and a forward lunge on
// top of the rest pose, and can lower arms that rest spread.
//
// It touches at most the 17 animated bones a frame; the role map is built
// once at binding and the search for arm roots of the rest-based lowering
// runs once, on first use.
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/model/BonePose.h"
#include "engine/model/Skeleton.h"
#include "scripts/kit3d/FigureAnimator.h"

class RigAnim : public FigureAnimator {
public:
    static constexpr double STRIDE = 1.9;

    struct NameRule {
        const char* role;
        std::array<const char*, 6> keys;  // unused entries are null
    };
    static const std::array<NameRule, 12> _NAME_RULES;
    static const std::array<const char*, 29> _SKIP;

    explicit RigAnim(eng::Skeleton* skeleton = nullptr, std::string name = "RigAnim");

    // Binds a skeleton (null unbinds): rest poses, then roles by name, then by position.
    void bind(eng::Skeleton* skeleton);
    eng::Skeleton* skeleton() const { return _skeleton.get(); }

    int flavor = 0;
    double arm_fix = 0.0;  // degrees; above 0 the arms are lowered from a spread rest
    bool idle_hands = true;
    bool idle_flavor = true;
    double seed_offset = 0.0;

    // World position of the head bone (else of the head fallback); infinity
    // without a skeleton in the scene or a bone.
    glm::vec3 head_world() const;

    // The bone of a role ("forearm_l"), or -1.
    int bone_of(const std::string& role) const;
    const std::map<std::string, int>& roles() const { return _roles; }
    int head_fallback() const { return _head_fallback; }
    // The role a bone name gives ("" for none): the name rules alone.
    static std::string role_for_name(const std::string& bone_name);

    void process(double dt) override;

private:
    void roles_by_name();
    void roles_by_position(bool whole_skeleton);
    void find_head_fallback();
    void set_angles(const std::string& role, double x, double y, double z);
    void turn_about_model_z(int bone, double angle);
    void lower_arm(int side);
    void find_arm_roots();
    void idle_flavour(double time);
    void talk_gestures(double t, double intensity);
    void idle_hands_motion(double t);

    eng::Weak<eng::Skeleton> _skeleton;
    std::vector<eng::BonePose> _rest;
    std::map<std::string, int> _roles;
    int _head_fallback = -1;
    std::optional<glm::vec3> _last_pos;
    double _measured = 0.0;
    // Rest-based lowering: the arm root per side (+x, -x), found once.
    bool _arm_roots_found = false;
    std::array<int, 2> _arm_root{-1, -1};
};
