#pragma once
// Plays a model's clips onto its skeleton and nodes. Clips live in named
// libraries (the file's own are in the library ""); a clip of library "x"
// is called "x/name", one of "" just "name". Paths in the tracks start from
// the player's parent, the model's root.
//
// It runs first in the frame (PROCESS_PRIORITY), so the clip pose is in
// place before procedural animators set the bones they drive. A playing
// clip is applied every frame, also at speed 0 (which holds its pose); a
// clip that does not loop stops at its end, holding its last pose, and
// `animation_finished` fires.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

namespace eng {

class Animation;
class AnimationLibrary;
class Node3D;
class Skeleton;

class AnimationPlayer : public Node {
public:
    static constexpr int PROCESS_PRIORITY = -1000;

    explicit AnimationPlayer(std::string name = "AnimationPlayer");

    // --- libraries -----------------------------------------------------------------
    void add_animation_library(const std::string& name, std::shared_ptr<AnimationLibrary> library);
    void remove_animation_library(const std::string& name);
    std::shared_ptr<AnimationLibrary> get_animation_library(const std::string& name) const;
    std::vector<std::string> get_animation_library_list() const;
    // Every clip's full name, library by library in the order added, each in file order.
    std::vector<std::string> get_animation_list() const;
    bool has_animation(const std::string& name) const;
    Animation* get_animation(const std::string& name) const;

    // --- playing -----------------------------------------------------------------------
    // Starts the clip from its beginning (the end when the speed is negative);
    // an unknown name changes nothing.
    void play(const std::string& name);
    // Stops where it is; the pose stays.
    void stop();
    bool is_playing() const { return _playing; }
    // The clip playing now ("" when stopped); the last one started.
    std::string current_animation() const { return _playing ? _current : std::string(); }
    const std::string& assigned_animation() const { return _current; }
    double current_animation_position() const { return _position; }
    double current_animation_length() const;
    // Puts the clip at `seconds`; with `update` the pose follows at once.
    void seek(double seconds, bool update = true);
    // Playback rate: 1 normal, 0 holds, negative plays backwards.
    float speed_scale = 1.0f;
    void set_speed_scale(float s) { speed_scale = s; }

    // Moves the clip on by dt × speed and applies it (what each frame does).
    void advance(double dt);
    void process(double dt) override { advance(dt); }

    Signal<std::string> animation_finished;

private:
    struct Target {
        Weak<Skeleton> skeleton;
        int bone = -1;
        Weak<Node3D> node;
    };
    Animation* current_clip() const;
    void resolve(const Animation& clip);
    void apply(const Animation& clip, float t);

    std::vector<std::pair<std::string, std::shared_ptr<AnimationLibrary>>> _libraries;
    std::string _current;
    double _position = 0.0;
    bool _playing = false;
    // Targets of the clip last resolved, one per track.
    const Animation* _resolved = nullptr;
    uint64_t _resolved_version = 0;
    uint64_t _libraries_version = 1;
    std::vector<Target> _targets;
};

}  // namespace eng
