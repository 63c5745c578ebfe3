#pragma once
// Drives an imported model's own clips: it picks the idle, walk, run or
// attack clip from the movement speed (or from `speed` set by its owner)
// and sets the playback rate so the feet keep to the ground speed.
#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "scripts/kit3d/FigureAnimator.h"

class ModelAnim : public FigureAnimator {
public:
    static constexpr double RUN_AT = 1.45;
    static constexpr double RATE_MAX = 2.6;

    explicit ModelAnim(std::string name = "ModelAnim") : FigureAnimator(std::move(name), false) {}

    eng::Weak<eng::AnimationPlayer> player;
    eng::Weak<eng::Skeleton> skeleton;
    std::map<std::string, std::string> clips;  // role ("idle", "walk", "run", "attack", "death") → clip name
    double walk_speed = 1.5;                   // metres a second at speed 1
    std::map<std::string, double> clip_speed;  // role → ground speed at which the clip's feet hold at rate 1
    double rate_override = 0.0;                // above 0 it replaces the computed rate

    // `wanted` maps roles to search keys; with a player, rate 1 and the idle clip start.
    void setup(eng::AnimationPlayer* player, eng::Skeleton* skeleton, const std::map<std::string, std::string>& wanted);
    // A clip of the player for a search key: the name equal to it ignoring
    // case, else the first (in the player's order) containing it; "" for none.
    static std::string resolve_clip(const eng::AnimationPlayer* player, const std::string& key);
    // The fastest ground speed the walk and run clips allow, or 1e9 without a native speed.
    double speed_limit() const;
    // Holds the pose: the per-frame step stops, the clip rate goes to 0.
    void freeze();
    // Plays the role's clip once at rate 1 and stops the per-frame step.
    void play_once(const std::string& role);
    // The highest bone of the current pose (the group raised 1.8 m without a
    // skeleton); infinity when the skeleton has no bones.
    glm::vec3 head_world() const;
    // The role now playing.
    const std::string& current_role() const { return _current; }

    void process(double dt) override;

private:
    std::string _current;
    bool _has_last = false;
    glm::vec3 _last_pos{0.0f};
};
