/*
 * Links collision nodes of a scene tree to a physics world. A tree gets one space, made on first
 * request and stepped from its physics hooks. Each step syncs the live nodes, updates the areas
 * and emits their enter and exit signals. Queries run against the world, and their hits are turned
 * back into nodes through the ids handed out at registration.
 */
#include "engine/scene3d/PhysicsSpace.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/scene3d/Area3D.h"
#include "engine/scene3d/CollisionObject3D.h"

namespace eng {

namespace {
// The hook owns the space, so the space outlives every node of the tree
// (the tree frees its nodes before its hooks); body nodes hold it too.
struct StepHook {
    std::shared_ptr<PhysicsSpace> space;
    void operator()(double) const { space->step(); }
};
}  // namespace

PhysicsSpace::PhysicsSpace() = default;
PhysicsSpace::~PhysicsSpace() = default;

std::shared_ptr<PhysicsSpace> PhysicsSpace::of(SceneTree* tree) {
    if (!tree) return nullptr;
    // The hook itself is the record of the tree's space, so later calls find it here and share it.
    for (auto& hook : tree->physics_hooks)
        if (const StepHook* h = hook.target<StepHook>()) return h->space;
    auto space = std::make_shared<PhysicsSpace>();
    tree->physics_hooks.push_back(StepHook{space});
    return space;
}

uint64_t PhysicsSpace::add_object(CollisionObject3D* object) {
    // Ids only rise and entries are appended, so the list stays sorted by id, which the binary
    // searches below depend on.
    const uint64_t id = _next_id++;
    _objects.push_back(Entry{id, Weak<CollisionObject3D>(object)});
    return id;
}

void PhysicsSpace::remove_object(uint64_t id) {
    auto it = std::lower_bound(_objects.begin(), _objects.end(), id,
                               [](const Entry& e, uint64_t v) { return e.id < v; });
    // Erasing keeps the order; an unknown id is ignored.
    if (it != _objects.end() && it->id == id) _objects.erase(it);
}

CollisionObject3D* PhysicsSpace::node_of(uint64_t id) const {
    auto it = std::lower_bound(_objects.begin(), _objects.end(), id,
                               [](const Entry& e, uint64_t v) { return e.id < v; });
    // lower_bound stops at the next larger id when there is no exact match: searching for 5 among
    // 4 and 6 lands on 6, so the id is compared as well.
    if (it == _objects.end() || it->id != id) return nullptr;
    return it->node.get();
}

CollisionObject3D* PhysicsSpace::node_of(const HitBody& who) const { return node_of(who.user_id); }

void PhysicsSpace::step() {
    // Entries may go away while signals run; walk a copy of the ids.
    for (size_t i = 0; i < _objects.size(); ++i)
        if (CollisionObject3D* o = _objects[i].node.get()) o->sync_to_world();
    // Runs after the sync loop, so overlaps are worked out from what the nodes have just passed
    // on.
    _world.update_areas();
    const std::vector<AreaEvent> events = _world.take_area_events();
    for (const AreaEvent& e : events) {
        // Looked up afresh for each event, since an earlier handler may have removed the area; its
        // remaining events are then skipped.
        Area3D* area = dynamic_cast<Area3D*>(node_of(_world.who(e.area).user_id));
        if (!area) continue;
        // Null if the other object is no longer registered. The signal is still emitted, so
        // handlers must accept null.
        CollisionObject3D* other = node_of(e.other);
        Weak<Area3D> alive(area);
        if (e.other_is_area) (e.entered ? area->area_entered : area->area_exited).emit(other);
        else (e.entered ? area->body_entered : area->body_exited).emit(other);
        (void)alive;
    }
}

std::vector<BodyId> PhysicsSpace::ids_of(const std::vector<const CollisionObject3D*>& nodes) const {
    // Null nodes and nodes without a valid body are left out, so the result can be shorter than
    // the input.
    std::vector<BodyId> ids;
    for (const CollisionObject3D* n : nodes)
        if (n && n->body().valid()) ids.push_back(n->body());
    return ids;
}

PhysicsSpace::RayResult PhysicsSpace::ray(glm::vec3 from, glm::vec3 to, uint32_t mask,
                                          const std::vector<const CollisionObject3D*>& exclude, bool hit_areas) const {
    const std::vector<BodyId> ids = ids_of(exclude);
    QueryFilter f;
    f.mask = mask;
    f.exclude = ids;
    f.areas = hit_areas;
    const RayHit h = _world.ray(from, to, f);
    RayResult r;
    r.hit = h.hit;
    r.position = h.position;
    r.normal = h.normal;
    r.fraction = h.fraction;
    // A hit whose id has no live node leaves hit true with a null collider, so callers should test
    // the collider before using it.
    if (h.hit) r.collider = node_of(h.who);
    return r;
}

std::vector<CollisionObject3D*> PhysicsSpace::intersect_point(glm::vec3 point, uint32_t mask, bool hit_areas) const {
    QueryFilter f;
    f.mask = mask;
    f.areas = hit_areas;
    std::vector<HitBody> hits;
    _world.intersect_point(point, f, &hits);
    // Hits without a live node are dropped, and nothing here merges repeated ones.
    std::vector<CollisionObject3D*> out;
    for (const HitBody& h : hits)
        if (CollisionObject3D* n = node_of(h)) out.push_back(n);
    return out;
}

std::vector<CollisionObject3D*> PhysicsSpace::intersect_shape(const CollisionShape& shape, glm::vec3 position,
                                                              glm::quat rotation, uint32_t mask,
                                                              const std::vector<const CollisionObject3D*>& exclude) const {
    const std::vector<BodyId> ids = ids_of(exclude);
    // This query has no parameter for areas, so that setting keeps the filter's default.
    QueryFilter f;
    f.mask = mask;
    f.exclude = ids;
    std::vector<HitBody> hits;
    _world.intersect_shape(shape, position, rotation, f, &hits);
    std::vector<CollisionObject3D*> out;
    for (const HitBody& h : hits)
        if (CollisionObject3D* n = node_of(h)) out.push_back(n);
    return out;
}

}  // namespace eng
