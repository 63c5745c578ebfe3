#include "engine/physics/CharacterBody.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace eng {

namespace {

const glm::vec3 UP(0.0f, 1.0f, 0.0f);
const glm::quat UPRIGHT(1.0f, 0.0f, 0.0f, 0.0f);

glm::vec3 slide(const glm::vec3& v, const glm::vec3& n) { return v - n * glm::dot(v, n); }
glm::vec3 flat(const glm::vec3& v) { return glm::vec3(v.x, 0.0f, v.z); }

}  // namespace

CharacterBody::CharacterBody(PhysicsWorld& world, float radius, float height, float centre_y, uint32_t layer,
                             uint32_t mask)
    : _world(&world), _layer(layer), _mask(mask) {
    _shape = CollisionShape::capsule(radius, height);
    _radius = _shape->size().x;
    _height = _shape->size().y;
    _centre_y = centre_y;
    BodyDesc d;
    d.shape = _shape;
    d.position = centre(_position);
    d.layer = layer;
    d.mask = mask;
    _id = _world->add_kinematic(d);
}

CharacterBody::~CharacterBody() { _world->remove(_id); }

QueryFilter CharacterBody::filter() const {
    QueryFilter f;
    f.mask = _mask;
    f.exclude = std::span<const BodyId>(&_id, 1);
    f.bodies = true;
    f.areas = false;
    return f;
}

void CharacterBody::sync() { _world->set_position(_id, centre(_position)); }

void CharacterBody::set_position(const glm::vec3& feet) {
    _position = feet;
    sync();
}

void CharacterBody::teleport(const glm::vec3& feet) {
    set_position(feet);
    _on_floor = _on_wall = _on_ceiling = false;
    _floor_normal = _wall_normal = glm::vec3(0.0f);
    _real_velocity = _last_motion = glm::vec3(0.0f);
    _collisions.clear();
}

void CharacterBody::set_capsule(float radius, float height, float centre_y) {
    if (radius != _radius || height != _height) {
        _shape = CollisionShape::capsule(radius, height);
        _radius = _shape->size().x;
        _height = _shape->size().y;
        _world->set_shape(_id, _shape);
    }
    _centre_y = centre_y;
    sync();
}

void CharacterBody::set_layer(uint32_t layer) {
    _layer = layer;
    _world->set_layer(_id, layer);
}

void CharacterBody::set_mask(uint32_t mask) {
    _mask = mask;
    _world->set_mask(_id, mask);
}

void CharacterBody::set_user(void* user_ptr, uint64_t user_id) { _world->set_user(_id, user_ptr, user_id); }

float CharacterBody::floor_angle() const {
    return _on_floor ? std::acos(std::clamp(_floor_normal.y, -1.0f, 1.0f)) : 0.0f;
}

CharacterBody::Surface CharacterBody::classify(const glm::vec3& n) const {
    // A hair of tolerance, so a ramp built at exactly the limit still counts.
    const float c = std::cos(std::clamp(floor_max_angle, 0.0f, 1.5707f)) - 1e-3f;
    if (n.y >= c) return Surface::Floor;
    if (-n.y >= c) return Surface::Ceiling;
    return Surface::Wall;
}

void CharacterBody::touch(const ShapeCastHit& hit, Surface s) {
    _collisions.push_back(SlideCollision{hit.position, hit.normal, hit.who});
    switch (s) {
        case Surface::Floor:
            if (!_on_floor || hit.normal.y > _floor_normal.y) _floor_normal = hit.normal;
            _on_floor = true;
            break;
        case Surface::Wall:
            _on_wall = true;
            _wall_normal = hit.normal;
            break;
        case Surface::Ceiling:
            _on_ceiling = true;
            break;
    }
}

bool CharacterBody::move_and_slide(float dt) {
    const glm::vec3 start = _position;
    const bool was_on_floor = _on_floor;
    _on_floor = _on_wall = _on_ceiling = false;
    _floor_normal = _wall_normal = glm::vec3(0.0f);
    _collisions.clear();
    const QueryFilter f = filter();

    // First out of whatever moved into the body or it was placed inside, so
    // that every sweep below starts clear.
    _position += _world->separate_shape(*_shape, centre(_position), UPRIGHT, f, safe_margin);

    if (!(dt > 0.0f)) {
        sync();
        _last_motion = _position - start;
        _real_velocity = glm::vec3(0.0f);
        return false;
    }

    glm::vec3 motion = velocity * dt;
    const glm::vec3 asked = motion;
    const bool moving_up = velocity.y > 0.0f;
    const bool standing = !moving_up && glm::length(flat(velocity)) < 1e-3f;

    for (int i = 0; i < max_slides; ++i) {
        const float len = glm::length(motion);
        if (len < 1e-6f) break;
        const glm::vec3 dir = motion / len;
        const ShapeCastHit hit = _world->cast_shape(*_shape, centre(_position), UPRIGHT, motion, f);
        if (!hit.hit) {
            _position += motion;
            break;
        }
        // Stop short so that `safe_margin` stays between the body and the
        // surface, measured along the surface's normal.
        const glm::vec3 n = hit.normal;
        const float approach = std::max(-glm::dot(n, dir), 0.05f);
        const float travel = std::max(hit.fraction * len - safe_margin / approach, 0.0f);
        _position += dir * travel;
        const glm::vec3 rest = motion - dir * travel;
        const Surface s = classify(n);
        touch(hit, s);

        if (s == Surface::Floor) {
            if (!moving_up) velocity.y = 0.0f;  // landed: the fall is spent
            if (standing) {
                if (floor_stop_on_slope) {
                    motion = glm::vec3(0.0f);
                    break;
                }
                motion = slide(rest, n);
            } else if (moving_up) {
                motion = slide(rest, n);
            } else {
                // Keep the walking direction: the vector over the horizontal
                // rest that lies in the floor's plane, not the plain slide,
                // which would turn a diagonal walk up a slope sideways.
                const glm::vec3 h = flat(rest);
                const float hl = glm::length(h);
                if (hl < 1e-7f) {
                    motion = glm::vec3(0.0f);
                    break;
                }
                const glm::vec3 along = glm::normalize(h + UP * (-glm::dot(h, n) / n.y));
                const float keep = floor_constant_speed ? hl : glm::length(slide(h, n));
                motion = along * keep;
            }
        } else if (s == Surface::Ceiling) {
            motion = slide(rest, n);
            if (glm::dot(velocity, n) < 0.0f) velocity = slide(velocity, n);
        } else if (floor_block_on_wall && !moving_up) {
            // Walls and steep slopes never lift a body that is not jumping:
            // its push into them is dropped along their horizontal normal,
            // and what is left of its fall slides down their face.
            glm::vec3 hn = flat(n);
            const float l = glm::length(hn);
            hn = l > 1e-6f ? hn / l : n;
            motion = slide(rest, hn);
            if (glm::dot(motion, n) < 0.0f) motion = slide(motion, n);
            motion.y = std::min(motion.y, 0.0f);
            if (glm::dot(velocity, hn) < 0.0f) velocity = slide(velocity, hn);
        } else {
            motion = slide(rest, n);
            if (glm::dot(velocity, n) < 0.0f) velocity = slide(velocity, n);
        }
        // Never turn back against the asked motion: that is how a body
        // jitters in a corner between two walls.
        if (glm::dot(motion, asked) <= 0.0f) break;
    }

    // Resting on a floor that no sweep above touched (the slide stopped at a
    // wall first), or walked off one (down a slope, over a small step): look
    // below, the snap length when it was on the floor, a hair otherwise.
    if (!_on_floor && !moving_up) {
        const float reach = (was_on_floor ? std::max(floor_snap_length, 0.0f) : 0.0f) + 4.0f * safe_margin;
        const ShapeCastHit hit = _world->cast_shape(*_shape, centre(_position), UPRIGHT, -UP * reach, f);
        if (hit.hit && classify(hit.normal) == Surface::Floor) {
            const float travel = std::max(hit.fraction * reach - safe_margin / std::max(hit.normal.y, 0.05f), 0.0f);
            _position.y -= travel;
            _on_floor = true;
            _floor_normal = hit.normal;
            velocity.y = 0.0f;
        }
    }

    sync();
    _last_motion = _position - start;
    _real_velocity = _last_motion / dt;
    return !_collisions.empty();
}

bool CharacterBody::overlaps_at(const glm::vec3& feet) const {
    return _world->intersect_shape(*_shape, centre(feet), UPRIGHT, filter());
}

bool CharacterBody::test_move(const glm::vec3& from, const glm::vec3& motion, SlideCollision* out) const {
    const QueryFilter f = filter();
    std::vector<HitBody> hits;
    if (_world->intersect_shape(*_shape, centre(from), UPRIGHT, f, out ? &hits : nullptr, 1)) {
        if (out) *out = SlideCollision{centre(from), glm::vec3(0.0f), hits.empty() ? HitBody{} : hits.front()};
        return true;
    }
    const ShapeCastHit hit = _world->cast_shape(*_shape, centre(from), UPRIGHT, motion, f);
    if (!hit.hit) return false;
    if (out) *out = SlideCollision{hit.position, hit.normal, hit.who};
    return true;
}

bool CharacterBody::try_step_up(const glm::vec3& direction, const StepUp& p) {
    glm::vec3 d = flat(direction);
    const float l = glm::length(d);
    if (l < 1e-6f) return false;
    d /= l;
    // The margin on top lets a ledge exactly `height` high be taken.
    const glm::vec3 raised = _position + UP * (p.height + safe_margin);
    if (overlaps_at(raised)) return false;
    if (test_move(raised, d * p.forward)) return false;
    const glm::vec3 ahead = raised + d * p.forward;
    if (p.need_ground) {
        const RayHit g = _world->ray(ahead + UP * p.ground_above, ahead - UP * p.ground_below, filter());
        if (!g.hit || g.normal.y < p.ground_min_up) return false;
    }
    set_position(ahead);
    velocity.y = 0.0f;
    return true;
}

}  // namespace eng
