#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

namespace eng {

struct PhysicsWorld::Body {
    btCollisionObject object;
    ShapeRef shape;
    BodyId id;
    BodyKind kind = BodyKind::Static;
    uint32_t layer = 0;
    uint32_t mask = 0;
    void* user_ptr = nullptr;
    uint64_t user_id = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool enabled = true;
    bool in_world = false;
    bool monitoring = false;
    bool monitorable = true;
    std::vector<BodyId> overlaps;  // areas: sorted by index
    // The monitoring areas whose overlaps list this body, sorted by index:
    // removing the body visits only these.
    std::vector<BodyId> inside;

    HitBody who() const { return HitBody{id, user_ptr, user_id}; }
};

namespace {

bool id_less(const BodyId& a, const BodyId& b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}

void insert_sorted(std::vector<BodyId>& list, const BodyId& id) {
    auto it = std::lower_bound(list.begin(), list.end(), id, id_less);
    if (it == list.end() || *it != id) list.insert(it, id);
}

bool erase_sorted(std::vector<BodyId>& list, const BodyId& id) {
    auto it = std::lower_bound(list.begin(), list.end(), id, id_less);
    if (it == list.end() || *it != id) return false;
    list.erase(it);
    return true;
}

}  // namespace

// The Bullet callbacks of our queries; each filters by our own layer rules
// instead of Bullet's two-way group test.
struct PhysicsWorld::Callbacks {
    // Boxes are met here, exactly: Bullet's ray against a convex shape is an
    // iterative cast that misses long thin slabs (a 420 m road) over much of
    // their length, or stops short of their top. Every other shape is left
    // to Bullet, and the nearer of the two answers wins.
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        const PhysicsWorld* world;
        const QueryFilter* filter;
        glm::vec3 from, to;
        mutable float box_fraction = 2.0f;
        mutable glm::vec3 box_normal{0.0f, 1.0f, 0.0f};
        mutable const btCollisionObject* box_hit = nullptr;
        Ray(const PhysicsWorld* w, const QueryFilter* f, const btVector3& a, const btVector3& b)
            : ClosestRayResultCallback(a, b), world(w), filter(f), from(to_glm(a)), to(to_glm(b)) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!world->accepts(o, *filter)) return false;
            const Body* b = body_of(o);
            if (b->shape->kind() != ShapeKind::Box) return true;
            float t;
            glm::vec3 n;
            if (ray_box(*b, t, n) && t < box_fraction) {
                box_fraction = t;
                box_normal = n;
                box_hit = o;
            }
            return false;
        }
        // The slab test in the box's own frame. A ray that starts inside
        // the box does not hit it.
        bool ray_box(const Body& b, float& t_out, glm::vec3& n_out) const {
            const glm::quat inv = glm::inverse(b.rotation);
            const glm::vec3 o = inv * (from - b.position), d = inv * (to - from);
            const glm::vec3 h = b.shape->size() * 0.5f;
            float t0 = -1e30f, t1 = 1e30f;
            int axis = -1;
            float sign = 1.0f;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float a = (-h[i] - o[i]) / d[i], c = (h[i] - o[i]) / d[i];
                float s = -1.0f;  // entering through the low face
                if (a > c) {
                    std::swap(a, c);
                    s = 1.0f;
                }
                if (a > t0) {
                    t0 = a;
                    axis = i;
                    sign = s;
                }
                t1 = std::min(t1, c);
                if (t0 > t1) return false;
            }
            if (axis < 0 || t0 < 0.0f || t0 > 1.0f) return false;
            glm::vec3 n(0.0f);
            n[axis] = sign;
            t_out = t0;
            n_out = b.rotation * n;
            return true;
        }
    };

    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        const PhysicsWorld* world;
        const QueryFilter* filter;
        btVector3 dir;
        Sweep(const PhysicsWorld* w, const QueryFilter* f, const btVector3& a, const btVector3& b)
            : ClosestConvexResultCallback(a, b), world(w), filter(f), dir((b - a).normalized()) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return world->accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
            btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A surface we touch and move away from, or slide along, does not
            // block: otherwise a body resting on a floor could never walk.
            if (n.dot(dir) > -1e-4f) return 1.0f;
            return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
        }
    };

    // Every contact of one object with the accepted bodies nearer than `limit`.
    struct Contacts : btCollisionWorld::ContactResultCallback {
        struct Point {
            const btCollisionObject* other;
            glm::vec3 normal;  // from the other toward ours
            float distance;    // negative: overlapping
        };
        const PhysicsWorld* world;
        const QueryFilter* filter;
        const btCollisionObject* self;
        float limit;
        std::vector<Point> points;
        Contacts(const PhysicsWorld* w, const QueryFilter* f, const btCollisionObject* s, float l)
            : world(w), filter(f), self(s), limit(l) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != self && world->accepts(o, *filter);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            float d = cp.getDistance();
            if (d >= limit) return 0;
            bool ours_first = w0->getCollisionObject() == self;
            const btCollisionObject* other = ours_first ? w1->getCollisionObject() : w0->getCollisionObject();
            glm::vec3 n = to_glm(cp.m_normalWorldOnB);
            if (!ours_first) n = -n;
            points.push_back(Point{other, n, d});
            return 0;
        }
    };

    struct Aabb : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };
};

PhysicsWorld::Body* PhysicsWorld::body_of(const btCollisionObject* o) {
    return static_cast<Body*>(o->getUserPointer());
}

PhysicsWorld::PhysicsWorld() {
    // Bullet's pools are sized for a simulation's thousands of contact
    // manifolds and pair algorithms; our queries hold a few at a time (and
    // take more from the heap if ever they need them). The default pools
    // cost a level milliseconds of fresh memory on the frame it starts.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = POOL_SIZE;
    info.m_defaultMaxCollisionAlgorithmPoolSize = POOL_SIZE;
    _config = std::make_unique<btDefaultCollisionConfiguration>(info);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    // Bullet would look for new pairs on every insert and move; we never
    // pair bodies (group and mask 0, no simulation step), so that search is
    // only cost, and it grows with the world.
    _broadphase->m_deferedcollide = true;
    _world = std::make_unique<btCollisionWorld>(_dispatcher.get(), _broadphase.get(), _config.get());
}

PhysicsWorld::~PhysicsWorld() {
    for (Slot& s : _slots) {
        if (s.body && s.body->in_world) _world->removeCollisionObject(&s.body->object);
    }
    _slots.clear();
    _world.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _config.reset();
}

// --- bodies -----------------------------------------------------------------

BodyId PhysicsWorld::add_static(const BodyDesc& desc) { return add(BodyKind::Static, desc); }
BodyId PhysicsWorld::add_kinematic(const BodyDesc& desc) { return add(BodyKind::Kinematic, desc); }

BodyId PhysicsWorld::add_area(const BodyDesc& desc, bool monitoring, bool monitorable) {
    BodyId id = add(BodyKind::Area, desc);
    if (Body* b = get(id)) {
        b->monitoring = monitoring;
        b->monitorable = monitorable;
    }
    return id;
}

BodyId PhysicsWorld::add(BodyKind kind, const BodyDesc& desc) {
    if (!desc.shape) {
        log_warn("[Physics] body without a shape not added");
        return BodyId{};
    }
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.body = std::make_unique<Body>();
    Body& b = *slot.body;
    b.id = BodyId{index, slot.generation};
    b.kind = kind;
    b.shape = desc.shape;
    b.layer = desc.layer;
    b.mask = desc.mask;
    b.user_ptr = desc.user_ptr;
    b.user_id = desc.user_id;
    b.position = desc.position;
    b.rotation = glm::normalize(desc.rotation);
    b.object.setCollisionShape(desc.shape->bullet());
    b.object.setWorldTransform(to_bt(b.position, b.rotation));
    b.object.setUserPointer(&b);
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (kind == BodyKind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.object.setCollisionFlags(flags);
    if (kind == BodyKind::Area) _areas.insert(std::lower_bound(_areas.begin(), _areas.end(), index), index);
    attach(b);
    ++_live;
    return b.id;
}

void PhysicsWorld::attach(Body& b) {
    if (b.in_world || !b.enabled) return;
    // Group and mask 0: Bullet never pairs our objects by itself (we run no
    // simulation step); every query filters with our own layer rules.
    _world->addCollisionObject(&b.object, 0, 0);
    b.in_world = true;
    // A level lays its colliders row after row, and Bullet's tree, grown one
    // leaf at a time in that order, turns lopsided: every insert, removal and
    // query then walks ever longer paths. Rebuilding it whole once the world
    // holds as many new leaves as old ones keeps it balanced for a bounded
    // share of the insert cost (a level torn down and built again starts
    // over from a small tree).
    ++_inserted_since_balance;
    const int older = _world->getNumCollisionObjects() - _inserted_since_balance;
    if (_inserted_since_balance >= std::max(BALANCE_AFTER, 2 * older)) {
        _broadphase->m_sets[0].optimizeTopDown(BALANCE_LEAVES);
        _inserted_since_balance = 0;
    }
}

void PhysicsWorld::detach(Body& b) {
    if (!b.in_world) return;
    _world->removeCollisionObject(&b.object);
    b.in_world = false;
}

void PhysicsWorld::remove(BodyId id) {
    Body* b = get(id);
    if (!b) return;
    drop_from_areas(*b);
    detach(*b);
    if (b->kind == BodyKind::Area) _areas.erase(std::lower_bound(_areas.begin(), _areas.end(), id.index));
    _slots[id.index].body.reset();
    _free.push_back(id.index);
    --_live;
}

bool PhysicsWorld::contains(BodyId id) const { return get(id) != nullptr; }

PhysicsWorld::Body* PhysicsWorld::get(BodyId id) {
    if (!id.valid() || id.index >= _slots.size()) return nullptr;
    Slot& s = _slots[id.index];
    return s.generation == id.generation ? s.body.get() : nullptr;
}

const PhysicsWorld::Body* PhysicsWorld::get(BodyId id) const {
    return const_cast<PhysicsWorld*>(this)->get(id);
}

void PhysicsWorld::set_transform(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    Body* b = get(id);
    if (!b) return;
    b->position = position;
    b->rotation = glm::normalize(rotation);
    b->object.setWorldTransform(to_bt(b->position, b->rotation));
    if (b->in_world) _world->updateSingleAabb(&b->object);
}

void PhysicsWorld::set_position(BodyId id, const glm::vec3& position) {
    if (const Body* b = get(id)) set_transform(id, position, b->rotation);
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
    const Body* b = get(id);
    return b ? b->position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
    const Body* b = get(id);
    return b ? b->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::set_shape(BodyId id, ShapeRef shape) {
    Body* b = get(id);
    if (!b) return;
    if (!shape) {
        log_warn("[Physics] set_shape without a shape ignored");
        return;
    }
    // No contact pairs are cached (we run no simulation step), so swapping
    // the shape and refreshing the bounds is all it takes.
    b->shape = std::move(shape);
    b->object.setCollisionShape(b->shape->bullet());
    if (b->in_world) _world->updateSingleAabb(&b->object);
}

ShapeRef PhysicsWorld::shape(BodyId id) const {
    const Body* b = get(id);
    return b ? b->shape : nullptr;
}

void PhysicsWorld::set_layer(BodyId id, uint32_t layer) {
    if (Body* b = get(id)) b->layer = layer;
}
void PhysicsWorld::set_mask(BodyId id, uint32_t mask) {
    if (Body* b = get(id)) b->mask = mask;
}
uint32_t PhysicsWorld::layer(BodyId id) const {
    const Body* b = get(id);
    return b ? b->layer : 0;
}
uint32_t PhysicsWorld::mask(BodyId id) const {
    const Body* b = get(id);
    return b ? b->mask : 0;
}

void PhysicsWorld::set_enabled(BodyId id, bool enabled) {
    Body* b = get(id);
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (enabled) {
        attach(*b);
    } else {
        drop_from_areas(*b);
        detach(*b);
    }
}

bool PhysicsWorld::enabled(BodyId id) const {
    const Body* b = get(id);
    return b && b->enabled;
}

void PhysicsWorld::set_user(BodyId id, void* user_ptr, uint64_t user_id) {
    if (Body* b = get(id)) {
        b->user_ptr = user_ptr;
        b->user_id = user_id;
    }
}

HitBody PhysicsWorld::who(BodyId id) const {
    const Body* b = get(id);
    return b ? b->who() : HitBody{};
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    const Body* b = get(id);
    return b ? b->kind : BodyKind::Static;
}

int PhysicsWorld::count_of(BodyKind kind) const {
    if (kind == BodyKind::Area) return static_cast<int>(_areas.size());
    int n = 0;
    for (const Slot& s : _slots) n += s.body && s.body->kind == kind;
    return n;
}

bool PhysicsWorld::accepts(const btCollisionObject* object, const QueryFilter& filter) const {
    const Body* b = body_of(object);
    if (!b || !b->enabled) return false;
    if ((b->layer & filter.mask) == 0) return false;
    if (b->kind == BodyKind::Area ? !filter.areas : !filter.bodies) return false;
    for (const BodyId& e : filter.exclude) {
        if (e == b->id) return false;
    }
    return true;
}

// --- areas ------------------------------------------------------------------

void PhysicsWorld::set_monitoring(BodyId area, bool monitoring) {
    Body* b = get(area);
    if (!b || b->kind != BodyKind::Area || b->monitoring == monitoring) return;
    b->monitoring = monitoring;
    if (!monitoring) {
        // Switching detection off lets everything inside leave.
        for (const BodyId& o : b->overlaps) {
            Body* other = get(o);
            if (other) erase_sorted(other->inside, b->id);
            _events.push_back(AreaEvent{b->id, other ? other->who() : HitBody{o, nullptr, 0},
                                        other && other->kind == BodyKind::Area, false});
        }
        b->overlaps.clear();
    }
}

void PhysicsWorld::overlaps_of(const Body& area, std::vector<BodyId>& out) const {
    out.clear();
    if (!area.in_world) return;
    QueryFilter f;
    f.mask = area.mask;
    f.bodies = true;
    f.areas = true;
    Callbacks::Contacts cb(this, &f, &area.object, -OVERLAP_EPSILON);
    _world->contactTest(const_cast<btCollisionObject*>(&area.object), cb);
    for (const auto& p : cb.points) {
        const Body* o = body_of(p.other);
        if (o->kind == BodyKind::Area && !o->monitorable) continue;
        out.push_back(o->id);
    }
    std::sort(out.begin(), out.end(), id_less);
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsWorld::update_areas() {
    std::vector<BodyId> now;
    for (uint32_t index : _areas) {
        Body* a = _slots[index].body.get();
        if (!a->monitoring) continue;
        overlaps_of(*a, now);
        const std::vector<BodyId>& before = a->overlaps;
        // Both lists are sorted: walk them together.
        size_t i = 0, j = 0;
        while (i < before.size() || j < now.size()) {
            if (j == now.size() || (i < before.size() && id_less(before[i], now[j]))) {
                Body* o = get(before[i]);
                if (o) erase_sorted(o->inside, a->id);
                _events.push_back(AreaEvent{a->id, o ? o->who() : HitBody{before[i], nullptr, 0},
                                            o && o->kind == BodyKind::Area, false});
                ++i;
            } else if (i == before.size() || id_less(now[j], before[i])) {
                Body* o = get(now[j]);
                insert_sorted(o->inside, a->id);
                _events.push_back(AreaEvent{a->id, o->who(), o->kind == BodyKind::Area, true});
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        a->overlaps = now;
    }
}

void PhysicsWorld::drop_from_areas(Body& body) {
    // Only the areas that hold the body are visited, so removing a body
    // costs the same in a world of ten thousand walls as in an empty room.
    for (const BodyId& area : body.inside) {
        Body* a = get(area);
        if (!a || !erase_sorted(a->overlaps, body.id)) continue;
        _events.push_back(AreaEvent{a->id, body.who(), body.kind == BodyKind::Area, false});
    }
    body.inside.clear();
    // An area going away lets go of what it held, without events: it
    // reports nothing more.
    for (const BodyId& o : body.overlaps)
        if (Body* other = get(o)) erase_sorted(other->inside, body.id);
    body.overlaps.clear();
}

std::vector<AreaEvent> PhysicsWorld::take_area_events() {
    std::vector<AreaEvent> out;
    out.swap(_events);
    return out;
}

std::vector<BodyId> PhysicsWorld::area_overlaps(BodyId area) const {
    const Body* b = get(area);
    return b ? b->overlaps : std::vector<BodyId>{};
}

// --- queries ----------------------------------------------------------------

RayHit PhysicsWorld::ray(const glm::vec3& from, const glm::vec3& to, const QueryFilter& filter) const {
    RayHit out;
    btVector3 a = to_bt(from), b = to_bt(to);
    if ((b - a).length2() < 1e-12f) return out;
    Callbacks::Ray cb(this, &filter, a, b);
    _world->rayTest(a, b, cb);
    if (cb.box_hit && (!cb.hasHit() || cb.box_fraction <= cb.m_closestHitFraction)) {
        out.hit = true;
        out.fraction = cb.box_fraction;
        out.position = from + (to - from) * cb.box_fraction;
        out.normal = cb.box_normal;
        out.who = body_of(cb.box_hit)->who();
        return out;
    }
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.position = to_glm(cb.m_hitPointWorld);
    glm::vec3 n = to_glm(cb.m_hitNormalWorld);
    float len = glm::length(n);
    out.normal = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    out.who = body_of(cb.m_collisionObject)->who();
    return out;
}

bool PhysicsWorld::intersect_point(const glm::vec3& point, const QueryFilter& filter, std::vector<HitBody>* out,
                                   int max_results) const {
    if (out) out->clear();
    Callbacks::Aabb cb;
    const btVector3 p = to_bt(point), e(1e-4f, 1e-4f, 1e-4f);
    _broadphase->aabbTest(p - e, p + e, cb);
    bool any = false;
    for (const btCollisionObject* o : cb.found) {
        if (!accepts(o, filter)) continue;
        const Body* b = body_of(o);
        glm::vec3 local = glm::inverse(b->rotation) * (point - b->position);
        if (!b->shape->contains_local(local)) continue;
        any = true;
        if (!out) return true;
        if (static_cast<int>(out->size()) >= max_results) break;
        out->push_back(b->who());
    }
    return any;
}

bool PhysicsWorld::intersect_shape(const CollisionShape& shape, const glm::vec3& position, const glm::quat& rotation,
                                   const QueryFilter& filter, std::vector<HitBody>* out, int max_results) const {
    if (out) out->clear();
    btCollisionObject probe;
    probe.setCollisionShape(shape.bullet());
    probe.setWorldTransform(to_bt(position, glm::normalize(rotation)));
    Callbacks::Contacts cb(this, &filter, &probe, -OVERLAP_EPSILON);
    _world->contactTest(&probe, cb);
    if (cb.points.empty()) return false;
    if (out) {
        for (const auto& p : cb.points) {
            const Body* b = body_of(p.other);
            bool seen = std::any_of(out->begin(), out->end(), [&](const HitBody& h) { return h.body == b->id; });
            if (seen) continue;
            if (static_cast<int>(out->size()) >= max_results) break;
            out->push_back(b->who());
        }
    }
    return true;
}

ShapeCastHit PhysicsWorld::cast_shape(const CollisionShape& shape, const glm::vec3& position, const glm::quat& rotation,
                                      const glm::vec3& motion, const QueryFilter& filter) const {
    ShapeCastHit out;
    if (!shape.is_convex()) {
        log_warn("[Physics] only convex shapes can be swept");
        return out;
    }
    if (glm::dot(motion, motion) < 1e-14f) return out;
    const btQuaternion q = to_bt(glm::normalize(rotation));
    const btTransform from(q, to_bt(position));
    const btTransform to(q, to_bt(position + motion));
    Callbacks::Sweep cb(this, &filter, from.getOrigin(), to.getOrigin());
    _world->convexSweepTest(static_cast<const btConvexShape*>(shape.bullet()), from, to, cb);
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.fraction = std::clamp(static_cast<float>(cb.m_closestHitFraction), 0.0f, 1.0f);
    out.position = to_glm(cb.m_hitPointWorld);
    glm::vec3 n = to_glm(cb.m_hitNormalWorld);
    float len = glm::length(n);
    out.normal = len > 1e-12f ? n / len : -glm::normalize(motion);
    out.who = body_of(cb.m_hitCollisionObject)->who();
    return out;
}

glm::vec3 PhysicsWorld::separate_shape(const CollisionShape& shape, const glm::vec3& position,
                                       const glm::quat& rotation, const QueryFilter& filter, float margin,
                                       int passes) const {
    glm::vec3 offset(0.0f);
    btCollisionObject probe;
    probe.setCollisionShape(shape.bullet());
    const btQuaternion q = to_bt(glm::normalize(rotation));
    for (int pass = 0; pass < passes; ++pass) {
        probe.setWorldTransform(btTransform(q, to_bt(position + offset)));
        Callbacks::Contacts cb(this, &filter, &probe, margin);
        _world->contactTest(&probe, cb);
        if (cb.points.empty()) break;
        // Deepest first; each contact adds only what the push so far has not
        // already given along its normal, so two coplanar floor pieces do
        // not push twice.
        std::sort(cb.points.begin(), cb.points.end(),
                  [](const auto& a, const auto& b) { return a.distance < b.distance; });
        glm::vec3 step(0.0f);
        for (const auto& p : cb.points) {
            float need = (margin - p.distance) - glm::dot(step, p.normal);
            if (need > 0.0f) step += p.normal * need;
        }
        if (glm::dot(step, step) < 1e-12f) break;
        offset += step;
    }
    return offset;
}

}  // namespace eng
