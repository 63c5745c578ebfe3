#pragma once
// The floating name over a remote player's body: the name laid out once in
// the pixel font (white over a dark outline), drawn without depth so it
// shows through walls, turned to the camera and grown with the distance so
// it keeps a readable size. Hidden behind the camera and beyond 40 m.
#include <string>

#include "engine/scene3d/Node3D.h"

namespace eng {
class Camera3D;
class Label3D;
}  // namespace eng

class NetPeerTag : public eng::Node3D {
public:
    static constexpr float WORLD_OFFSET = 2.35f;  // metres above the body's root
    static constexpr float MAX_DISTANCE = 40.0f;
    static constexpr float WIDTH = 1.5f;  // metres for the 256 px of the tag

    NetPeerTag();

    eng::Camera3D* camera = nullptr;
    eng::Label3D* text_view = nullptr;

    void setup(eng::Camera3D* cam, const std::string& name);
    // Places, shows or hides the tag for this frame.
    void follow(const eng::Node3D* body);
    float opacity() const;
    void set_opacity(float a);
};
