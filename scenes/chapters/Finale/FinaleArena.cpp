// The arena itself: the night sky, the car park or an imported map fitted
// into the box, the field at the barricaded exit, the lamps and floodlights,
// the ladders onto the imported roofs and the clearing of a blocked start.
#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/physics/CollisionShape.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/Area3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/StaticBody3D.h"
#include "scenes/chapters/Finale/ArenaFit.h"
#include "scenes/chapters/Finale/ArenaLadders.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/kit3d/Build.h"
#include "scripts/world/LibraryPhysicsProbe.h"

namespace {

// True as soon as one surface has three vertices, the fewest that can make a triangle. A node
// without a mesh gives false, so a caller may go on to triangles_of, which reads the mesh without
// testing it.
bool has_geometry(const eng::MeshInstance3D* m) {
    if (!m->mesh) return false;
    for (const eng::Mesh::Surface& s : m->mesh->surfaces())
        if (s.arrays && s.arrays->vertex_count() >= 3) return true;
    return false;
}

// Adds up the vertices of all surfaces. A surface without arrays adds nothing, and a missing mesh
// gives 0.
int point_count(const eng::MeshInstance3D* m) {
    int n = 0;
    if (!m->mesh) return 0;
    for (const eng::Mesh::Surface& s : m->mesh->surfaces())
        if (s.arrays) n += s.arrays->vertex_count();
    return n;
}

// The mesh's triangles carried by `xf` (into the frame the body stands in).
eng::ShapeRef triangles_of(const eng::MeshInstance3D* m, const glm::mat4& xf) {
    std::vector<glm::vec3> verts;
    std::vector<uint32_t> idx;
    for (int i = 0; i < m->mesh->surface_count(); ++i) {
        const eng::Mesh::Surface& s = m->mesh->surface(i);
        if (!s.arrays) continue;
        // Indices count from 0 within each surface, but all surfaces share one vertex list, so
        // each index is shifted by the vertices already stored. After a first surface of 4
        // vertices, index 0 of the second becomes 4.
        const uint32_t base = uint32_t(verts.size());
        for (const glm::vec3& p : m->mesh->surface_positions(i)) verts.push_back(glm::vec3(xf * glm::vec4(p, 1.0f)));
        // Without indices, each three positions in a row form a triangle, and leftovers are
        // dropped: 7 positions give triangles at k = 0 and 3, and the last vertex goes unused.
        // Writing k + 2 on the left avoids an unsigned underflow for very short lists.
        if (s.arrays->indices.empty())
            for (uint32_t k = 0; k + 2 < uint32_t(s.arrays->positions.size()); k += 3)
                for (uint32_t j = 0; j < 3; ++j) idx.push_back(base + k + j);
        else
            for (uint32_t k : s.arrays->indices) idx.push_back(base + k);
    }
    // A null shape means there is nothing to collide with. Both callers test for it before making
    // a body.
    if (verts.size() < 3 || idx.size() < 3) return nullptr;
    return eng::CollisionShape::triangle_mesh(verts, idx);
}

// The parent owns the new body and the returned pointer only borrows it. The LEVEL layer is the
// one _spawn_is_clear queries, so bodies made here can block a starting point. The empty mask
// means the body looks for no contacts itself.
eng::StaticBody3D* solid_body(eng::Node* parent, eng::ShapeRef shape, const char* name) {
    auto body = std::make_unique<eng::StaticBody3D>(name);
    body->set_layer(eng::collision_layer::LEVEL);
    body->set_mask(0);
    body->set_shape(std::move(shape));
    return parent->add_child(std::move(body));
}

std::string lower(const std::string& s) { return eng::text::to_lower_ascii(s); }

}  // namespace

// Visits a node before its children and accepts null. The loop runs over the live child list, so
// fn must not add or remove children of a node that is being walked. The collider builders attach
// their bodies to the holder above the walked model for this to hold.
void Finale::_for_each_mesh(eng::Node* node, const std::function<void(eng::MeshInstance3D*)>& fn) {
    if (!node) return;
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(node)) fn(m);
    for (const eng::NodePtr& c : node->children()) _for_each_mesh(c.get(), fn);
}

// World-space box of all meshes under the node, the node itself and hidden meshes included. The
// const_cast is needed only because the walker hands out mutable nodes; the lambda just reads
// bounds.
eng::Aabb Finale::_node_aabb(const eng::Node* node) {
    eng::Aabb box;
    _for_each_mesh(const_cast<eng::Node*>(node), [&](eng::MeshInstance3D* m) { box.merge(m->world_bounds()); });
    return box;
}

// Unlike _node_aabb, this measures in the root's own frame: the walk starts from the identity, so
// the root's transform and its own mesh are left out. A hidden child is skipped with its whole
// subtree, and so is a child that is not a Node3D.
eng::Aabb Finale::_aabb_of(const eng::Node3D* root) {
    eng::Aabb box;
    if (!root) return box;
    std::function<void(const eng::Node*, const glm::mat4&)> walk = [&](const eng::Node* n, const glm::mat4& xf) {
        for (const eng::NodePtr& c : n->children()) {
            const auto* c3 = dynamic_cast<const eng::Node3D*>(c.get());
            if (!c3) continue;
            if (!c3->visible()) continue;
            const glm::mat4 m = xf * c3->transform();
            if (const auto* mi = dynamic_cast<const eng::MeshInstance3D*>(c3); mi && mi->mesh)
                box.merge(mi->mesh->bounds().transformed(m));
            walk(c3, m);
        }
    };
    walk(root, glm::mat4(1.0f));
    return box;
}

// --- the box, sky and ground -------------------------------------------------------------------

void Finale::_build_school() {
    // The sky comes first because it sets the fog density to 0.012, which the imported-map branch
    // below then lowers to 0.008. In the other order the sky's value would win.
    _build_sky();
    const bool external = _map_is_external();
    if (external) {
        _build_external();
        if (env_resource) {
            env_resource->ambient_energy = 2.1f;
            env_resource->ambient_color = eng::Color(0.78f, 0.85f, 1.0f, 1.0f);
            env_resource->fog_density = 0.008f;
        }
        _build_city_glow();
    } else {
        _build_parking();
    }
    // The arena's invisible floor slab and four walls, on every map.
    const float top = external ? HK_FLOOR_LIFT : 0.0f;
    // The slab is 0.4 thick and centred 0.2 below `top`, so its upper face lies exactly at `top`.
    // It covers x from -30 to 30 and z from -8 to 40.
    Build::collider(this, {60.0f, 0.4f, 48.0f}, {0.0f, top - 0.2f, 16.0f})->set_name("ArenaFloor");
    // The walls reach from y = -0.5 to 14.5, starting below the floor so no gap opens at their
    // foot. Their lengths of 60.8 and 48.8 run past the slab's edges, so neighbouring walls
    // overlap at the corners.
    Build::collider(this, {60.8f, 15.0f, 0.4f}, {0.0f, 7.0f, -8.0f})->set_name("ArenaWall");
    Build::collider(this, {60.8f, 15.0f, 0.4f}, {0.0f, 7.0f, 40.0f})->set_name("ArenaWall");
    Build::collider(this, {0.4f, 15.0f, 48.8f}, {-30.0f, 7.0f, 16.0f})->set_name("ArenaWall");
    Build::collider(this, {0.4f, 15.0f, 48.8f}, {30.0f, 7.0f, 16.0f})->set_name("ArenaWall");
    if (!external) _build_field();
}

void Finale::_build_sky() {
    // Without an environment resource the sky settings are skipped, but the moon is still built.
    if (env_resource) {
        eng::Environment& env = *env_resource;
        env.background = eng::Environment::Background::Sky;
        env.sky_top = eng::Color(0.012f, 0.014f, 0.02f, 1.0f);
        env.sky_horizon = eng::Color(0.1f, 0.12f, 0.16f, 1.0f);
        env.sky_bottom = eng::Color(0.07f, 0.08f, 0.1f, 1.0f);
        env.sky_energy = 0.6f;
        env.fog_enabled = true;
        env.fog_color = eng::Color(0.12f, 0.14f, 0.19f, 1.0f);
        env.fog_density = 0.012f;
    }
    // The moon: a pale, half-seen disc high over the far end, over everything.
    auto mat = std::make_shared<eng::Material>();
    mat->albedo = eng::Color(0.86f, 0.9f, 0.96f, 0.55f);
    mat->unshaded = true;
    mat->alpha_blend = true;
    mat->no_depth_test = true;
    mat->cast_shadow = false;
    auto* moon = make_child<eng::MeshInstance3D>("Moon", eng::PrimitiveMesh::sphere(13.0f, 26.0f, mat));
    moon->set_position({46.0f, 62.0f, -140.0f});
}

void Finale::_build_parking() {
    std::unique_ptr<eng::Node3D> model = Build::_load_3d(PARKING_PATH);
    // Leaving here also skips the red light and keeps _ground_aabb as it was. The floor, the walls
    // and the field still follow in _build_school.
    if (!model) {
        eng::log_warn("[PARKING] no car park at %s: the field stands on the arena floor", std::string(PARKING_PATH));
        return;
    }
    auto* holder = make_child<eng::Node3D>("ParkingLot");
    eng::Node3D* body = holder->add_child(std::move(model));
    // The scale has to be set before anything is measured, since the asphalt's bounds, the height
    // test and the collision triangles are all taken in world space.
    body->set_scale(body->scale() * PARKING_SCALE);
    Build::tame_emission(body, false);
    eng::MeshInstance3D* asphalt = nullptr;
    _for_each_mesh(body, [&](eng::MeshInstance3D* m) {
        // The first match in walk order wins; later meshes with the same text in their name are
        // ignored.
        if (!asphalt && lower(m->name()).find("ground_asphalt") != std::string::npos) asphalt = m;
    });
    if (asphalt) {
        const eng::Aabb a = asphalt->world_bounds();
        // Moves the asphalt's centre to FIELD_CENTER in x and z and its lowest point to y = 0: a
        // minimum of -0.2 lifts the car park by 0.2. The bounds are then read again, because the
        // earlier box still describes the old place.
        holder->set_position(holder->position() + glm::vec3(FIELD_CENTER.x - a.center().x, -a.min.y,
                                                            FIELD_CENTER.z - a.center().z));
        _ground_aabb = asphalt->world_bounds();
    }
    int meshes = 0, solids = 0;
    _for_each_mesh(body, [&](eng::MeshInstance3D* m) {
        ++meshes;
        const std::string n = lower(m->name());
        // Markings and pavements count as meshes in the log but get no collision body.
        if (n.find("marking") != std::string::npos || n.find("pavement") != std::string::npos) return;
        if (!has_geometry(m)) return;
        const eng::Aabb b = m->world_bounds();
        // Low meshes, and those whose box misses the arena, stay purely visual, which keeps the
        // number of triangle bodies down.
        if (b.size().y < SOLID_MIN_HEIGHT || !_touches_arena(b)) return;
        if (eng::ShapeRef shape = triangles_of(m, m->global_transform())) {
            // The triangles are already in world space, so the body's global transform is set back
            // to the identity. Otherwise the holder's offset from the centring above would be
            // applied a second time.
            solid_body(holder, std::move(shape), "ParkingSolid")->set_global_transform(glm::mat4(1.0f));
            ++solids;
        }
    });
    eng::log_info("[PARKING] meshes=%d solid=%d", meshes, solids);
    Build::light(this, {0.0f, 3.2f, 4.0f}, eng::Color(0.9f, 0.25f, 0.2f, 1.0f), 0.8f, 10.0f);
}

void Finale::_build_field() {
    // The fixed seed gives the same sequence of random numbers on each run. Desks and puddles draw
    // from the one generator, so an extra draw in the desk loop also changes the puddles.
    eng::Rng rng(4016);
    const eng::Color desk(0.42f, 0.31f, 0.2f, 1.0f), post(0.18f, 0.18f, 0.2f, 1.0f);
    // The exit behind the player's start is heaped shut with desks.
    for (int i = 0; i < 9; ++i) {
        auto* d = make_child<eng::Node3D>("BarricadeDesk");
        // Nine desks stand 1.75 apart, from x = -7 to x = 7, with z scattered between 36.9 and
        // 38.1.
        d->set_position({-7.0f + 1.75f * float(i), 0.0f, 37.5f + float(rng.randf_range(-0.6, 0.6))});
        d->set_rotation({float(rng.randf_range(-0.35, 0.35)), float(rng.randf_range(0.0, 3.1)),
                         float(rng.randf_range(-0.3, 0.3))});
        // One drawn height serves both board and legs: the legs are h long and centred at h / 2,
        // so they reach from the desk's origin to the board whatever the draw.
        const float h = float(rng.randf_range(0.7, 1.2));
        Build::box(d, {1.2f, 0.06f, 0.6f}, {0.0f, h, 0.0f}, desk);
        for (const glm::vec2 c : {glm::vec2(-0.52f, -0.24f), glm::vec2(0.52f, -0.24f), glm::vec2(-0.52f, 0.24f),
                                  glm::vec2(0.52f, 0.24f)})
            Build::box(d, {0.05f, h, 0.05f}, {c.x, h * 0.5f, c.y}, post);
    }
    // A single block stands in for the whole heap, whatever the random tilt of the desks. It spans
    // x from -8 to 8, y from 0 to 1.8 and z from 36.1 to 39.1, which takes in all the desk
    // centres.
    Build::collider(this, {16.0f, 1.8f, 3.0f}, {0.0f, 0.9f, 37.6f})->set_name("Barricade");
    for (int i = 0; i < 5; ++i) {
        auto* cone = make_child<eng::Node3D>("Cone");
        // The cones stand at x = -8, -4, 0, 4 and 8, on the arena side of the barricade block,
        // whose front face is at z = 36.1.
        cone->set_position({-8.0f + 4.0f * float(i), 0.0f, 35.8f});
        auto mat = Build::mat(eng::Color(0.95f, 0.42f, 0.1f, 1.0f));
        cone->make_child<eng::MeshInstance3D>("Body", eng::PrimitiveMesh::cylinder(0.03f, 0.2f, 0.7f, mat))
            ->set_position({0.0f, 0.35f, 0.0f});
        Build::box(cone, {0.42f, 0.04f, 0.42f}, {0.0f, 0.02f, 0.0f}, eng::Color(0.12f, 0.12f, 0.12f, 1.0f));
        Build::box(cone, {0.3f, 0.08f, 0.3f}, {0.0f, 0.42f, 0.0f}, eng::Color(0.9f, 0.9f, 0.86f, 1.0f));
    }
    // Turned to face the arena (−z), so it reads the right way round from inside.
    Build::label3d(this, "停车场出口 · 已封死", {0.0f, 2.6f, 38.6f}, 20, eng::Color(0.95f, 0.35f, 0.3f, 1.0f),
                   180.0);
    auto puddle = std::make_shared<eng::Material>();
    puddle->albedo = eng::Color(0.1f, 0.12f, 0.16f, 0.55f);
    puddle->alpha_blend = true;
    puddle->roughness = 0.05f;
    puddle->metallic = 0.6f;
    puddle->cast_shadow = false;
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 size(float(rng.randf_range(2.0, 5.0)), 0.01f, float(rng.randf_range(1.5, 3.5)));
        // A puddle is 0.01 thick and centred at 0.012, so its underside sits 0.007 above the
        // ground at y = 0. Coplanar faces would flicker against each other.
        const glm::vec3 at(float(rng.randf_range(-28.0, 28.0)), 0.012f, float(rng.randf_range(-6.0, 38.0)));
        Build::box_mesh(this, size, at, puddle)->set_name("Puddle");
    }
}

void Finale::_build_lights() {
    const eng::Color warm(1.0f, 0.78f, 0.5f, 1.0f), pole(0.16f, 0.16f, 0.18f, 1.0f);
    for (const glm::vec2 p : {glm::vec2(-13, 18), glm::vec2(12, 8), glm::vec2(-12, -4)}) {
        Build::box(this, {0.18f, 5.0f, 0.18f}, {p.x, 2.5f, p.y}, pole);
        Build::box(this, {0.5f, 0.14f, 0.3f}, {p.x, 5.0f, p.y}, eng::Color(0.9f, 0.8f, 0.6f, 1.0f), true, 1.0);
        // The light hangs at 4.7, just below the glowing head, whose underside is at 4.93.
        Build::light(this, {p.x, 4.7f, p.y}, warm, 3.2f, 16.0f, true);
        Build::collider(this, {0.3f, 5.0f, 0.3f}, {p.x, 2.5f, p.y});
    }
    Build::light(this, {0.0f, 9.0f, 16.0f}, eng::Color(0.62f, 0.72f, 0.9f, 1.0f), 2.6f, 44.0f);
    auto* moon = make_child<eng::DirectionalLight3D>("Moonlight");
    moon->color = eng::Color(0.55f, 0.62f, 0.85f, 1.0f);
    moon->energy = 0.45f;
    moon->shadow_enabled = false;
    moon->set_rotation({-1.2f, 0.4f, 0.0f});
    for (const glm::vec2 p : {glm::vec2(-25, -2), glm::vec2(25, -2), glm::vec2(-25, 33), glm::vec2(25, 33)}) {
        Build::box(this, {0.3f, 9.0f, 0.3f}, {p.x, 4.5f, p.y}, pole);
        Build::box(this, {1.2f, 0.6f, 0.3f}, {p.x, 9.0f, p.y}, eng::Color(0.95f, 0.95f, 1.0f, 1.0f), true, 1.4);
        // Each floodlight is pulled from its mast towards the arena's middle at z = 16: the mast
        // at (-25, -2) gets its light at (-23.75, -1.4). At 8.6 it is also just below the lamp
        // housing, which starts at 8.7.
        Build::light(this, {p.x * 0.95f, 8.6f, p.y + (p.y < 16.0f ? 0.6f : -0.6f)}, eng::Color(0.9f, 0.92f, 1.0f, 1.0f),
                     4.5f, 34.0f);
    }
}

void Finale::_build_city_glow() {
    const eng::Color warm(1.0f, 0.7f, 0.42f, 1.0f);
    for (const glm::vec2 p : {glm::vec2(-8, 30), glm::vec2(8, 12), glm::vec2(-8, -2)})
        Build::light(this, {p.x, 7.0f, p.y}, warm, 3.2f, 22.0f);
    Build::light(this, {0.0f, 4.0f, 20.0f}, eng::Color(1.0f, 0.4f, 0.7f, 1.0f), 2.0f, 14.0f);
    Build::light(this, {0.0f, 4.0f, 2.0f}, eng::Color(0.35f, 0.55f, 1.0f, 1.0f), 2.0f, 14.0f);
}

// --- an imported map ----------------------------------------------------------------------------

void Finale::_build_external() {
    const std::optional<ExternalMap> info = _external_info();
    auto* holder = make_child<eng::Node3D>("ExternalMap");
    _external_holder = holder;
    // An unknown map and a model that fails to load both end up as null here. The holder and the
    // street lamps at the end are still built, while fitting, colliders, ladders and the start
    // check are skipped.
    std::unique_ptr<eng::Node3D> loaded = info ? Build::_load_3d(info->model) : nullptr;
    if (!loaded) eng::log_warn("[EXT] map %s has no model: the arena floor carries the run", info ? info->id : "?");
    if (loaded) {
        eng::Node3D* model = holder->add_child(std::move(loaded));
        _external_model = model;
        // No value means the model keeps its own scale. Scaling comes before the boxes below are
        // measured, as it changes all of them.
        if (const std::optional<double> k = ArenaFit::fit_scale(info->height, _node_aabb(model), info->id))
            model->set_scale(model->scale() * float(*k));
        const eng::Aabb box = _node_aabb(model);
        // Compares the squared diagonal, so a model less than about 0.001 across counts as having
        // no size and is not moved; _ext_floor_y is then not set here either.
        if (box.size().x * box.size().x + box.size().y * box.size().y + box.size().z * box.size().z > 1e-6f) {
            std::vector<eng::Aabb> boxes;
            _for_each_mesh(model, [&](eng::MeshInstance3D* m) { boxes.push_back(m->world_bounds()); });
            const eng::Aabb ground = ArenaFit::street_ground_box(boxes, box);
            // World-space offsets are added to a local position. That agrees only while the holder
            // and its parents are neither rotated nor scaled.
            glm::vec3 p = model->position();
            p.x += FIELD_CENTER.x - ground.center().x;
            p.z += FIELD_CENTER.z - ground.center().z;
            model->set_position(p);
            // The boxes are copies taken before the sideways move, so they are gathered afresh
            // before the street height is worked out.
            boxes.clear();
            _for_each_mesh(model, [&](eng::MeshInstance3D* m) { boxes.push_back(m->world_bounds()); });
            const float s = ArenaFit::street_surface_y(boxes, _node_aabb(model));
            // Brings the street surface to HK_FLOOR_LIFT, the height of the arena slab on imported
            // maps. A surface found at -0.4 raises the model by HK_FLOOR_LIFT + 0.4.
            model->set_position(model->position() + glm::vec3(0.0f, HK_FLOOR_LIFT - s, 0.0f));
            _ext_floor_y = HK_FLOOR_LIFT;
        }
        // No shadows from the map, and no glare from its lit signs.
        _for_each_mesh(model, [](eng::MeshInstance3D* m) { m->cast_shadow = false; });
        Build::_for_each_material(model, [](eng::Material& mat) {
            // Only energies above 1.5 are changed, and they drop to 1.0: 1.4 stays at 1.4, while
            // 1.6 becomes 1.0.
            if (mat.emission_enabled && mat.emission_energy > 1.5f) mat.emission_energy = 1.0f;
        });
        // The map's own ground gives way to the arena's floor (and road).
        std::vector<eng::MeshInstance3D*> meshes;
        // The three lists are filled in one walk and share their index, so hide[i] below speaks
        // about meshes[i]. Anything that skips a mesh must skip it in all three.
        std::vector<eng::Aabb> boxes;
        std::vector<bool> hidden;
        _for_each_mesh(model, [&](eng::MeshInstance3D* m) {
            meshes.push_back(m);
            boxes.push_back(m->world_bounds());
            hidden.push_back(!m->is_visible_in_tree());
        });
        const float base = ArenaFit::street_surface_y(boxes, _node_aabb(model));
        const std::vector<bool> hide = ArenaFit::hide_street_ground(boxes, hidden, base);
        // Hiding has to happen before _ext_solid_colliders, which passes each mesh's visibility on
        // when it sorts out what becomes solid.
        for (size_t i = 0; i < meshes.size(); ++i)
            if (hide[i]) meshes[i]->hide();
        if (!info->indoor) _add_street_road(holder);
        // A floor collider just under the slab's top.
        Build::collider(holder, {60.0f, 0.3f, 48.0f}, {0.0f, -0.08f, 16.0f})->set_name("ExtFloor");
        _ext_solid_colliders(holder, model);
        // A provisional starting point; _clear_spawn overwrites it if it has to move the player.
        _ext_spawn = {0.0f, 16.0f};
        _ext_bounds = _walk_rect();
        // Neither task is awaited, so building goes on while they wait for physics frames: 5 for
        // the ladders, 8 for the start check.
        _add_ext_ladders_later();
        _clear_spawn_later();
    }
    // Street lamps along the long sides and a cool light over the middle.
    const eng::Color pole(0.2f, 0.2f, 0.22f, 1.0f), warm(1.0f, 0.76f, 0.46f, 1.0f);
    for (const float x : {-27.0f, 27.0f})
        for (const float z : {0.0f, 10.0f, 20.0f, 30.0f}) {
            // Points from the pole towards the street. For the pole at x = -27 the arm is centred
            // at -26.45 and the lamp head and light sit at -25.95.
            const float in = x < 0.0f ? 1.0f : -1.0f;
            Build::box(holder, {0.14f, 5.4f, 0.14f}, {x, HK_FLOOR_LIFT + 2.7f, z}, pole);
            Build::box(holder, {1.1f, 0.1f, 0.12f}, {x + in * 0.55f, HK_FLOOR_LIFT + 5.35f, z}, pole);
            Build::box(holder, {0.34f, 0.08f, 0.2f}, {x + in * 1.05f, HK_FLOOR_LIFT + 5.28f, z},
                       eng::Color(1.0f, 0.9f, 0.7f, 1.0f), true, 1.2);
            Build::light(holder, {x + in * 1.05f, HK_FLOOR_LIFT + 5.0f, z}, warm, 1.8f, 12.0f);
            Build::collider(holder, {0.2f, 5.4f, 0.2f}, {x, HK_FLOOR_LIFT + 2.7f, z});
        }
    Build::light(holder, {0.0f, 12.0f, 16.0f}, eng::Color(0.6f, 0.7f, 0.9f, 1.0f), 1.4f, 40.0f);
}

void Finale::_add_street_road(eng::Node3D* holder) {
    auto road = Build::mat(eng::Color(0.07f, 0.07f, 0.08f, 1.0f));
    // The road is 0.1 thick and centred 0.05 below HK_FLOOR_LIFT, so its surface is level with the
    // arena slab that carries the player.
    Build::box_mesh(holder, {60.0f, 0.1f, 48.0f}, {0.0f, HK_FLOOR_LIFT - 0.05f, 16.0f}, road)->set_name("Road");
    // Thirteen dashes, from z = -6 to -6 + 12 × 3.4 = 34.8. The small tolerance keeps the last one
    // even if repeated float addition lands slightly above 34.8. Each dash floats 0.001 over the
    // road to avoid flicker.
    for (float z = -6.0f; z <= 34.8f + 1e-3f; z += 3.4f)
        Build::box(holder, {0.16f, 0.01f, 1.6f}, {0.0f, HK_FLOOR_LIFT + 0.006f, z}, eng::Color(0.85f, 0.8f, 0.55f, 1.0f),
                   true, 0.3)
            ->set_name("RoadDash");
    for (const float x : {-6.5f, 6.5f})
        Build::box(holder, {0.3f, 0.16f, 48.0f}, {x, HK_FLOOR_LIFT + 0.08f, 16.0f}, eng::Color(0.3f, 0.3f, 0.3f, 1.0f))
            ->set_name("Kerb");
}

void Finale::_ext_solid_colliders(eng::Node3D* holder, eng::Node3D* model) {
    int bodies = 0, hidden = 0, under = 0, empty = 0;
    // The bodies stay at their default place under the holder, so the triangles are carried from
    // world space into the holder's frame. The car park does the opposite: world-space triangles
    // and a body reset to the identity.
    const glm::mat4 to_holder = glm::inverse(holder->global_transform());
    _for_each_mesh(model, [&](eng::MeshInstance3D* m) {
        const int surfaces = m->mesh ? m->mesh->surface_count() : 0;
        // The returns in this switch leave only the lambda for this one mesh. The walk still goes
        // on to its children, which are judged on their own.
        switch (ArenaFit::solid_kind(m->world_bounds(), surfaces, point_count(m), !m->is_visible_in_tree(),
                                     HK_FLOOR_LIFT)) {
        case ArenaFit::Solid::Empty: ++empty; return;
        case ArenaFit::Solid::Hidden: ++hidden; return;
        case ArenaFit::Solid::Under: ++under; return;
        case ArenaFit::Solid::Yes: break;
        }
        eng::ShapeRef shape = triangles_of(m, to_holder * m->global_transform());
        // A mesh can pass the point count and still yield fewer than three indices, so it is
        // counted as empty here.
        if (!shape) {
            ++empty;
            return;
        }
        eng::StaticBody3D* b = solid_body(holder, std::move(shape), "ExtSolid");
        b->add_to_group("ext_solid");
        ++bodies;
    });
    ext_solids = bodies;
    eng::log_info("[EXT-COLLIDE] 整张地图建碰撞：碰撞体=%d 藏起的地面=%d 地下=%d 空网格=%d", bodies, hidden, under, empty);
}

eng::Task<> Finale::_add_ext_ladders_later() {
    // The new bodies answer ray queries only once the physics steps have run.
    co_await eng::physics_frames(5);
    _add_ext_ladders();
}

void Finale::_add_ext_ladders() {
    // The call comes several frames after the build, so the model and the tree are checked again
    // before use.
    if (!_external_model || !tree()) return;
    std::shared_ptr<eng::PhysicsSpace> space = eng::PhysicsSpace::of(tree());
    if (!space) return;
    LibraryPhysicsProbe probe(space->world());
    const ArenaLadders::Plan plan = ArenaLadders::search(probe, _node_aabb(_external_model), HK_FLOOR_LIFT);
    // The plan's positions are used as local ones under the holder. Only the placed spots become
    // ladders; the candidate count is kept for the log and the counter.
    for (const ArenaLadders::Spot& s : plan.placed) _add_ladder(_external_holder, s.base(), s.height(), s.yaw);
    ladders_placed = int(plan.placed.size());
    ladder_candidates = plan.candidates;
    eng::log_info("[EXT] 贴图上的梯子：%d 把（合格点 %d 个）", ladders_placed, ladder_candidates);
}

void Finale::_add_ladder(eng::Node3D* parent, glm::vec3 base, float height, float yaw) {
    auto* root = parent->make_child<eng::Node3D>("Ladder");
    root->set_position(base);
    root->set_rotation({0.0f, yaw, 0.0f});
    const eng::Color metal(0.45f, 0.42f, 0.36f, 1.0f);
    for (const float x : {-0.26f, 0.26f}) Build::box(root, {0.06f, height, 0.06f}, {x, height * 0.5f, 0.0f}, metal);
    // Rungs start at 0.28 and stop more than 0.1 short of the top: a height of 3 gives eight, the
    // last at 2.66, since the next would be at 3.0.
    for (float y = 0.28f; y < height - 0.1f; y += 0.34f) Build::box(root, {0.52f, 0.04f, 0.04f}, {0.0f, y, 0.0f}, metal);
    auto* climb = root->make_child<eng::Area3D>("LadderClimb");
    // With no layer, no mask and monitoring off, this area neither detects nor blocks anything.
    // What it offers is its group and the metadata stored below.
    climb->set_layer(0);
    climb->set_mask(0);
    climb->set_monitoring(false);
    climb->monitorable = false;
    // The climber hangs where the wall still backs them, in front of the rungs.
    climb->set_position({0.0f, height * 0.5f, ArenaLadders::CLIMB_OUT - ArenaLadders::OUT_FROM_WALL});
    // The volume reaches 0.45 past the ladder at both ends: a height of 3 runs from -0.45 to 3.45.
    // The box shape takes full sizes, hence the doubling, while the metadata keeps the halves.
    const glm::vec3 half(0.62f, height * 0.5f + 0.45f, 0.42f);
    climb->set_shape(eng::CollisionShape::box(half * 2.0f));
    climb->set_meta("half", half);
    // Unlike "half", this is a height in the parent's frame and not relative to the area: a base
    // at 0.1 and a height of 3 store 3.1.
    climb->set_meta("top", double(base.y + height));
    climb->add_to_group(FPSPlayer::LADDER_GROUP);
}

eng::Task<> Finale::_clear_spawn_later() {
    // Longer than the ladders' wait of 5 frames, so the new map bodies have had time to show up in
    // shape queries.
    co_await eng::physics_frames(8);
    _clear_spawn();
}

bool Finale::_spawn_is_clear(glm::vec3 p) const {
    // Without a tree nothing can be tested, and the answer "clear" makes _clear_spawn leave the
    // player alone.
    if (!tree()) return true;
    std::shared_ptr<eng::PhysicsSpace> space = eng::PhysicsSpace::of(tree());
    // The capsule's centre is raised 1.0, more than half its 1.8, so the floor under p does not
    // count as an obstacle. Only the LEVEL layer is asked, so actors on other layers do not block
    // the spot.
    const std::vector<eng::CollisionObject3D*> hits = space->intersect_shape(
        *eng::CollisionShape::capsule(0.4f, 1.8f), p + glm::vec3(0.0f, 1.0f, 0.0f), glm::quat(1, 0, 0, 0),
        eng::collision_layer::LEVEL);
    return hits.empty();
}

void Finale::_clear_spawn() {
    if (!player) return;
    const glm::vec3 start = player->global_position();
    if (_spawn_is_clear(start)) return;
    // Straight directions are tried before diagonals. The diagonals are normalised so that all
    // eight points of a ring lie equally far from the start.
    const glm::vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, glm::normalize(glm::vec3(1, 0, 1)),
                              glm::normalize(glm::vec3(-1, 0, 1)), glm::normalize(glm::vec3(1, 0, -1)),
                              glm::normalize(glm::vec3(-1, 0, -1))};
    // Rings grow from 1.5 to 12 units, at most 64 tries, and the first clear point ends the
    // search, so the player moves no further out than needed. The height stays that of the start.
    for (int r = 1; r <= 8; ++r)
        for (const glm::vec3& d : dirs) {
            const glm::vec3 p = start + d * (1.5f * float(r));
            if (!_spawn_is_clear(p)) continue;
            player->respawn(p);
            _ext_spawn = {p.x, p.z};
            eng::log_info("[EXT] 出生点被贴图挡住，挪到 (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
            return;
        }
    // Reached when all 64 points are blocked; the player and _ext_spawn stay as they were.
    eng::log_info("[EXT] 出生点周围没找到空地，保持原位");
}
