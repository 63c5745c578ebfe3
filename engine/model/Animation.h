#pragma once
// A clip: tracks of keyed positions, rotations or scales, each aimed at a
// bone ("Armature:Hips": the skeleton's path from the player's root, a
// colon, the bone's name) or at a node ("Door/Hinge"). Keys are linear
// between their times; before the first key the first holds, after the last
// the last. Tracks are plain data: callers may edit their keys (removing a
// walk clip's forward drift edits its position keys).
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

class Animation {
public:
    enum class TrackType { Position, Rotation, Scale };

    struct Track {
        std::string path;
        TrackType type = TrackType::Position;
        std::vector<float> times;          // seconds, ascending
        std::vector<glm::vec3> vectors;    // position and scale keys
        std::vector<glm::quat> rotations;  // rotation keys

        int key_count() const { return static_cast<int>(times.size()); }
        glm::vec3 sample_vector(float t) const;
        glm::quat sample_rotation(float t) const;
        // The part before the colon ("" for a node track) and after it.
        std::string node_path() const;
        std::string bone_name() const;
        bool targets_bone() const { return path.find(':') != std::string::npos; }
    };

    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    std::vector<Track> tracks;

    // A deep copy: editing it leaves this one as it is.
    std::shared_ptr<Animation> duplicate() const { return std::make_shared<Animation>(*this); }
};

}  // namespace eng
