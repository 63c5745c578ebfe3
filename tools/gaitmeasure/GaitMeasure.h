#pragma once
// The ground speed a walk or run clip's own feet imply: the clip is sampled
// at evenly spaced times while it plays in place, the bones that reach the
// lowest band are the feet, and a planted foot's backward slide under the
// body is the speed (the median over its ground-contact samples).
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {
class AnimationPlayer;
class Skeleton;
}  // namespace eng

class GaitMeasure {
public:
    static constexpr int SAMPLES = 240;
    // How far above the clip's lowest point a bone's own lowest point may lie to be a foot.
    static constexpr float FOOT_BAND = 0.06f;

    struct Foot {
        std::string bone;
        float travel = 0.0f;  // its height range over the clip
        int contacts = 0;     // samples on the ground (after the first)
        float speed = 0.0f;   // m/s, positive when the figure walks towards +z
    };
    struct Result {
        std::string clip;
        float length = 0.0f;
        std::vector<Foot> feet;  // largest absolute speed first
        float ground_speed() const { return feet.empty() ? 0.0f : feet.front().speed; }
    };
    // Per sample, the world position of every bone in index order.
    using Grid = std::vector<std::vector<glm::vec3>>;

    // The clip a key names: an exact match ignoring case first, else the
    // first clip whose name contains the key (ignoring case), else "".
    static std::string clip_name(const std::vector<std::string>& clips, const std::string& key);
    // The feet of a sampled clip, `dt` seconds between samples.
    static std::vector<Foot> feet(const Grid& grid, const std::vector<std::string>& bones, float dt);
    // Samples `clip` on the player, calling `settle` after each jump (one
    // frame of the tree), and finds its feet.
    static Result measure(eng::AnimationPlayer& player, eng::Skeleton& skeleton, const std::string& clip,
                          const std::function<void()>& settle);
    // "key=clip 时长=… 脚数=… → 原生地速=… 米/秒  [foot(y幅…,…帧,…), …]"
    static std::string clip_line(const std::string& key, const Result& r);
};
