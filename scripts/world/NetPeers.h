#pragma once
// The other members of the room in a 3D level: a body per member that
// glides to the positions its poses report, with its name tag over the
// head, dimmed when the member has gone quiet, shrunk away when it leaves.
// Also hands the room client the local player's chapter, place and facing
// for every pose it sends. Poses are peer data: a pose from someone who is
// not in the room, or with a position that is not a sane number, moves
// nothing.
#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Variant.h"
#include "engine/scene3d/Node3D.h"

namespace eng {
class Camera3D;
}  // namespace eng

class NetPeerTag;
class WorldBase;

class NetPeers : public eng::Node3D {
public:
    static constexpr float INTERP_SPEED = 12.0f;
    static constexpr float SNAP_DISTANCE = 12.0f;
    static constexpr double IDLE_TIMEOUT = 3.0;
    // Farther than this from the level's origin a pose is taken for garbage.
    static constexpr double MAX_COORD = 10000.0;

    struct Peer {
        eng::Weak<eng::Node3D> node;  // the body's root
        eng::Weak<NetPeerTag> tag;
        std::string name;
        glm::vec3 target{0.0f};
        float yaw = 0.0f;
        double seen = 0.0;
    };

    NetPeers();

    void setup(WorldBase* world);
    void sync_camera(eng::Camera3D* camera);
    void publish_story(const std::string& chapter_id);
    glm::vec3 source_position() const;
    double source_yaw() const;
    int peer_count() const { return int(_peers.size()); }
    int pose_recv_count() const { return _pose_recv; }
    const Peer* peer(const std::string& id) const;

    // A pose's place and heading, when every number is finite and sane.
    static bool read_pose(const eng::Dict& message, glm::vec3& position, float& yaw);

    void process(double dt) override;

    eng::Signal<std::string, std::string> peer_joined;  // id, name
    eng::Signal<std::string, std::string> peer_left;

    void _on_message(const std::string& id, const eng::Dict& message);
    void _on_left(const std::string& id);

private:
    Peer& _spawn(const std::string& id, const std::string& name, const std::string& character);
    eng::Node3D* _fallback_body(eng::Node3D* root);

    WorldBase* _world = nullptr;
    eng::Camera3D* _camera = nullptr;
    std::map<std::string, Peer> _peers;
    double _clock = 0.0;
    int _pose_recv = 0;
};
