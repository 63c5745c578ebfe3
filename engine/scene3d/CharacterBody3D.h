#pragma once
// A node that walks with move-and-slide: an upright capsule (feet at the
// node's origin) on the tree's collision world. Set `velocity`, call
// move_and_slide() in physics_process; the node moves to where the slide
// put it. Moving the node by hand places the body there at the next move.
#include <memory>

#include "engine/physics/CharacterBody.h"
#include "engine/scene3d/CollisionObject3D.h"

namespace eng {

class CharacterBody3D : public CollisionObject3D {
public:
    explicit CharacterBody3D(std::string name = "CharacterBody3D", float radius = 0.33f, float height = 1.72f);
    ~CharacterBody3D() override;

    glm::vec3 velocity{0.0f};
    float floor_max_angle = 0.785398f;  // radians
    float floor_snap_length = 0.1f;
    int max_slides = 4;
    bool floor_stop_on_slope = true;
    bool floor_constant_speed = false;
    bool floor_block_on_wall = true;

    void set_capsule(float radius, float height, float centre_y);
    float capsule_radius() const { return _radius; }
    float capsule_height() const { return _height; }
    float capsule_centre() const { return _centre_y; }

    // One slide of velocity × the tree's physics step (or dt when given).
    bool move_and_slide(double dt = -1.0);
    bool test_move(glm::vec3 motion, SlideCollision* out = nullptr) const;
    bool try_step_up(glm::vec3 direction, const CharacterBody::StepUp& params);

    bool is_on_floor() const { return _char && _char->is_on_floor(); }
    bool is_on_wall() const { return _char && _char->is_on_wall(); }
    bool is_on_ceiling() const { return _char && _char->is_on_ceiling(); }
    glm::vec3 floor_normal() const { return _char ? _char->floor_normal() : glm::vec3(0.0f); }
    glm::vec3 real_velocity() const { return _char ? _char->real_velocity() : glm::vec3(0.0f); }
    // Null while the node is outside the tree.
    CharacterBody* character() const { return _char.get(); }

    void sync_to_world() override;

protected:
    BodyId create_body(PhysicsWorld& world, const BodyDesc& desc) override;
    void destroy_body() override;

private:
    void push_params();

    std::unique_ptr<CharacterBody> _char;
    float _radius, _height, _centre_y;
};

}  // namespace eng
