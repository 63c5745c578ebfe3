#pragma once
// An upright capsule that moves by sweeps and slides along what it touches
// (move-and-slide with up = +y): floors up to `floor_max_angle` carry it,
// steeper faces are walls, it snaps down onto a floor it walked off by up to
// `floor_snap_length`, and it reports floor, wall and ceiling contact and the
// velocity the slide really gave.
//
// The body's position is its feet; the capsule's centre sits `centre_y`
// above them. The body never turns: a figure on it turns instead.
// It is a kinematic body of the world (others collide with it on its layer)
// and removes itself from the world when destroyed; the world must outlive it.
#include "engine/physics/PhysicsWorld.h"

namespace eng {

class CharacterBody {
public:
    // Lifting the body over a low ledge after it was stopped: the raised
    // capsule must be free, must be able to move `forward` ahead, and (when
    // asked) a ray down ahead must find walkable ground.
    struct StepUp {
        float height = 0.55f;          // highest ledge taken
        float forward = 0.4f;          // how far past the edge the body is put
        bool need_ground = true;       // the ground ray below
        float ground_min_up = 0.55f;   // least up component of the ground's normal
        float ground_above = 0.12f;    // the ray starts this far above the raised feet
        float ground_below = 0.65f;    // and ends this far below them
    };

    CharacterBody(PhysicsWorld& world, float radius, float height, float centre_y, uint32_t layer, uint32_t mask);
    ~CharacterBody();
    CharacterBody(const CharacterBody&) = delete;
    CharacterBody& operator=(const CharacterBody&) = delete;

    // Tuning, read by every move.
    float floor_max_angle = 0.785398f;  // radians; steeper is a wall
    float floor_snap_length = 0.1f;
    int max_slides = 4;
    bool floor_stop_on_slope = true;    // standing still on a slope does not slide down it
    bool floor_constant_speed = false;  // walking up a slope keeps the flat-ground speed
    bool floor_block_on_wall = true;    // a body on the floor does not climb walls or steep slopes
    float safe_margin = 0.001f;         // gap kept between the body and what it touches

    glm::vec3 velocity{0.0f};

    // Moves by velocity × dt, sliding up to max_slides times; the velocity
    // loses what pushed into surfaces (and its fall on landing). True when it
    // touched anything.
    bool move_and_slide(float dt);

    // Would the body at `from` (feet) be stopped moving by `motion`? True when
    // it already overlaps something there or the sweep is blocked; `out` gets
    // the contact. Nothing moves.
    bool test_move(const glm::vec3& from, const glm::vec3& motion, SlideCollision* out = nullptr) const;
    // Would the capsule at `feet` overlap a body of its mask (regions ignored)?
    bool overlaps_at(const glm::vec3& feet) const;
    // The step-up procedure along the horizontal part of `direction`; on
    // success the body stands `height` up and `forward` ahead with no vertical
    // velocity (gravity and snapping settle it). False leaves it untouched.
    bool try_step_up(const glm::vec3& direction, const StepUp& params);

    glm::vec3 position() const { return _position; }
    // Places the body without sweeping; contact state is kept.
    void set_position(const glm::vec3& feet);
    // Places the body and forgets its contacts and real velocity.
    void teleport(const glm::vec3& feet);

    void set_capsule(float radius, float height, float centre_y);
    float radius() const { return _radius; }
    float height() const { return _height; }
    float centre_y() const { return _centre_y; }
    const CollisionShape& shape() const { return *_shape; }

    void set_layer(uint32_t layer);
    void set_mask(uint32_t mask);
    uint32_t layer() const { return _layer; }
    uint32_t mask() const { return _mask; }
    void set_user(void* user_ptr, uint64_t user_id);
    BodyId id() const { return _id; }
    PhysicsWorld& world() const { return *_world; }

    bool is_on_floor() const { return _on_floor; }
    bool is_on_floor_only() const { return _on_floor && !_on_wall && !_on_ceiling; }
    bool is_on_wall() const { return _on_wall; }
    bool is_on_wall_only() const { return _on_wall && !_on_floor && !_on_ceiling; }
    bool is_on_ceiling() const { return _on_ceiling; }
    glm::vec3 floor_normal() const { return _floor_normal; }
    glm::vec3 wall_normal() const { return _wall_normal; }
    float floor_angle() const;
    // The displacement of the latest move divided by its dt.
    glm::vec3 real_velocity() const { return _real_velocity; }
    glm::vec3 last_motion() const { return _last_motion; }
    int slide_collision_count() const { return static_cast<int>(_collisions.size()); }
    const SlideCollision& slide_collision(int i) const { return _collisions[static_cast<size_t>(i)]; }

private:
    QueryFilter filter() const;
    glm::vec3 centre(const glm::vec3& feet) const { return feet + glm::vec3(0.0f, _centre_y, 0.0f); }
    void sync();
    enum class Surface { Floor, Wall, Ceiling };
    Surface classify(const glm::vec3& normal) const;
    void touch(const ShapeCastHit& hit, Surface s);

    PhysicsWorld* _world;
    BodyId _id;
    ShapeRef _shape;
    float _radius, _height, _centre_y;
    uint32_t _layer, _mask;
    glm::vec3 _position{0.0f};
    bool _on_floor = false, _on_wall = false, _on_ceiling = false;
    glm::vec3 _floor_normal{0.0f}, _wall_normal{0.0f};
    glm::vec3 _real_velocity{0.0f}, _last_motion{0.0f};
    std::vector<SlideCollision> _collisions;
};

}  // namespace eng
