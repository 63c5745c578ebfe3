/*
 * Builds the library chapter in two stages. build_scene runs first: it loads the model, gives it
 * static collision bodies, adds a cut-down copy for the flat view and spawns the player with his
 * physics switched off. The deferred _layout coroutine then waits for those bodies to reach the
 * physics world, lets LibraryLayout probe it, and sets carrels, lamps, books, alcove, colas, gate
 * pile and monster at the places it returns. The player is released only at the end of that. The
 * stages share _solids, _model and _lay; while _lay is null, the spot helpers answer from fixed
 * values.
 */
#include "scenes/chapters/Library/Library.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/physics/CollisionShape.h"
#include "engine/render/Environment.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/StaticBody3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/world/LibrarySolids.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;

namespace {

const Color WOOD_DARK(0.2f, 0.13f, 0.08f, 1.0f);
const Color CARREL_WOOD(0.33f, 0.23f, 0.15f, 1.0f);
const Color CARREL_GREEN(0.3f, 1.0f, 0.5f, 1.0f);
const Color LABEL_GREEN(0.72f, 1.0f, 0.8f, 1.0f);
const Color BOOK_GOLD(1.0f, 0.78f, 0.3f, 1.0f);
const Color TRAP_RED(0.95f, 0.12f, 0.1f, 1.0f);
const Color WARM(1.0f, 0.82f, 0.6f, 1.0f);
const Color TEAL(0.45f, 0.95f, 0.85f, 1.0f);
// The door slot's two states: gold while the exit is shut, green once it is open. _set_door_open
// picks between them.
const Color SLOT_GOLD(1.0f, 0.75f, 0.25f, 1.0f);
const Color SLOT_GREEN(0.4f, 1.0f, 0.55f, 1.0f);
const Color ALCOVE_DARK(0.06f, 0.05f, 0.05f, 1.0f);

// The book pile's five covers.
const Color PILE_TINTS[5] = {{0.55f, 0.16f, 0.12f, 1.0f},
                             {0.18f, 0.3f, 0.45f, 1.0f},
                             {0.22f, 0.38f, 0.22f, 1.0f},
                             {0.6f, 0.5f, 0.3f, 1.0f},
                             {0.35f, 0.22f, 0.4f, 1.0f}};

// Uses the steady clock, so a change of the system time cannot distort the logged durations.
double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Visits a node before its children, down the whole subtree; n must not be null. The walk runs
// over the live child lists, so a callback that wants to add or remove nodes should collect them
// first and change the tree afterwards, as _split_for_flat_view does.
void each_node(eng::Node* n, const std::function<void(eng::Node*)>& fn) {
    fn(n);
    for (const eng::NodePtr& c : n->children()) each_node(c.get(), fn);
}

}  // namespace

Library::Library() : Chapter("Library", PATH) {}

// Defaulted here, where the types behind _probe and _lay are complete, as unique_ptr needs in
// order to destroy them.
Library::~Library() = default;

// --- building ---------------------------------------------------------------------------------------

void Library::build_scene() {
    _settle_story_state();
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.008f, 0.008f, 0.012f, 1.0f);
        env_resource->ambient_energy = 0.5f;
        env_resource->fog_density = 0.03f;
    }
    if (std::unique_ptr<eng::Node3D> model = Build::_load_3d(Build::LIBRARY_MODEL_PATH)) {
        model->set_name("LibraryModel");
        _model = add_child(std::move(model));
        each_node(_model, [](eng::Node* n) {
            if (auto* vi = dynamic_cast<eng::VisualInstance3D*>(n)) vi->cast_shadow = false;
        });
        // Collision is read before the split, so that from_model sees only the loaded meshes and
        // not the flat copies added to the same tree.
        _build_collision();
        _split_for_flat_view();
    } else {
        eng::log_warn("[LIB] 图书馆模型没有载入：%s", Build::LIBRARY_MODEL_PATH);
    }
    // Without a building that stands, a plain room holds the reading floor.
    if (_solids == 0) _build_fallback_room();
    _build_dust();
    spawn_player(_spawn_entry(), glm::pi<double>());
    net_place_spawn(_spawn_entry());
    // Held until the layout ends: no step, no fall.
    if (player) player->set_physics_process(false);
    _finish_build();
    call_deferred([this] { _layout(); });
}

// Makes one static body per triangle soup and counts only the bodies that really came about. If
// three soups come in and one shape fails, _solids is 2 and the building stands; if it stays 0,
// build_scene puts up the fallback room instead.
void Library::_build_collision() {
    const auto t0 = std::chrono::steady_clock::now();
    const LibrarySolids solids = LibrarySolids::from_model(_model);
    for (const LibrarySolids::Soup& soup : solids.soups) {
        eng::ShapeRef shape = eng::CollisionShape::triangle_mesh(soup.vertices, soup.indices);
        if (!shape) continue;  // a shape that cannot be made gives no body
        auto* body = make_child<eng::StaticBody3D>("LibrarySolid");
        body->set_layer(eng::collision_layer::LEVEL);
        // Level geometry is there to be found by others and looks for nothing itself, hence the
        // empty mask.
        body->set_mask(0);
        body->set_shape(shape);
        ++_solids;
    }
    eng::log_info("[LIB-COLLIDE] bodies=%d hidden=%d empty=%d nonuniform=%d %.1fms", _solids, solids.hidden,
                  solids.empty, solids.nonuniform, ms_since(t0));
}

// Sorts the model's surfaces by their lowest point. A mesh wholly below the cut stays shared by
// both views, one wholly above it is kept for 3D only, and a mixed one is kept for 3D while a copy
// with just its low surfaces serves the flat view. With three surfaces starting 2 m below, 0.5 m
// below and 1 m above the cut, the copy holds the first two.
void Library::_split_for_flat_view() {
    // The flat view looks down from high above: what hangs over the reading
    // floor's head room (ceiling, beams, lamps, roof) is left out of it, as
    // the built chapters leave out their ceilings.
    const float cut = FLOOR_Y + FLAT_VIEW_CUT;
    // Gathered before anything changes, because the loop below adds nodes to the tree being walked
    // and must not meet its own copies.
    std::vector<eng::MeshInstance3D*> meshes;
    each_node(_model, [&meshes](eng::Node* n) {
        if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n); mi && mi->mesh) meshes.push_back(mi);
    });
    for (eng::MeshInstance3D* mi : meshes) {
        // The cut is a world height, so vertices have to be taken out of the mesh's local space
        // before they are compared.
        const glm::mat4& xf = mi->global_transform();
        auto low = std::make_shared<eng::Mesh>();
        for (int s = 0; s < mi->mesh->surface_count(); ++s) {
            // Starts far above any cut, so a surface without vertices never counts as low. A tall
            // wall that crosses the cut does count, and is kept whole.
            float lo = 1e9f;
            for (const vec3& p : mi->mesh->surface_positions(s)) lo = std::min(lo, (xf * glm::vec4(p, 1.0f)).y);
            const eng::Mesh::Surface& surf = mi->mesh->surface(s);
            // The active material is stored in the copy, so the flat view shows what the original
            // instance shows.
            if (lo < cut) low->add_surface(surf.arrays, mi->active_material(s), surf.scale);
        }
        // Equal counts mean that nothing was cut; a mesh without surfaces leaves here too.
        if (low->surface_count() == mi->mesh->surface_count()) continue;
        Vision::only_3d(mi);
        if (low->surface_count() == 0) continue;
        auto flat = std::make_unique<eng::MeshInstance3D>(mi->name() + "_flat", low);
        flat->cast_shadow = false;
        eng::Node3D* parent = dynamic_cast<eng::Node3D*>(mi->parent());
        // The copy goes beside the original with the same local transform, so the two coincide.
        flat->set_transform(mi->transform());
        Vision::only_2d(parent ? parent->add_child(std::move(flat)) : _model->add_child(std::move(flat)));
    }
}

// Stands in when no collision body could be made, whether the model is missing or merely yielded
// no shapes. The shelf loops give four rows (z −24, −16, −8, 0) of three shelves (x −40, −26,
// −12), twelve in all. _solids stays 0, since these colliders are not counted.
void Library::_build_fallback_room() {
    _fallback = true;
    eng::log_warn("[LIB] 图书馆没有碰撞，改用备用房间");
    const float w = PLAY_X1 - PLAY_X0, d = PLAY_Z1 - PLAY_Z0;
    const vec3 mid((PLAY_X0 + PLAY_X1) * 0.5f, FLOOR_Y, (PLAY_Z0 + PLAY_Z1) * 0.5f);
    // Draws a box and blocks the same volume, so what is seen and what stops the player cannot
    // drift apart.
    auto solid = [this](vec3 size, vec3 centre, Color c) {
        Build::box(this, size, centre, c);
        Build::collider(this, size, centre);
    };
    // The slab reaches past the spawn's edge, so the player never falls for ever.
    solid({w + 4.0f, 0.3f, d + 4.0f}, mid + vec3(0.0f, -0.15f, 0.0f), Color(0.3f, 0.24f, 0.18f, 1.0f));
    // The walls stand 2 m outside the play rectangle, on the rim of the slab, which is wider by
    // the same 2 m on each side.
    const float h = 4.2f;
    solid({w + 4.0f, h, 0.3f}, {mid.x, FLOOR_Y + h * 0.5f, PLAY_Z0 - 2.0f}, Color(0.36f, 0.33f, 0.3f, 1.0f));
    solid({w + 4.0f, h, 0.3f}, {mid.x, FLOOR_Y + h * 0.5f, PLAY_Z1 + 2.0f}, Color(0.36f, 0.33f, 0.3f, 1.0f));
    solid({0.3f, h, d + 4.0f}, {PLAY_X0 - 2.0f, FLOOR_Y + h * 0.5f, mid.z}, Color(0.36f, 0.33f, 0.3f, 1.0f));
    solid({0.3f, h, d + 4.0f}, {PLAY_X1 + 2.0f, FLOOR_Y + h * 0.5f, mid.z}, Color(0.36f, 0.33f, 0.3f, 1.0f));
    // A few rows of shelves, short of the spawn.
    for (float z = -24.0f; z <= 0.0f; z += 8.0f)
        for (float x = -40.0f; x <= 0.0f; x += 14.0f)
            solid({8.0f, 2.4f, 0.6f}, {x, FLOOR_Y + 1.2f, z}, WOOD_DARK);
}

// The motes barely move: at 0.02 to 0.08 m/s over a 14 second life one drifts about 0.3 to 1.1 m,
// and the slight gravity adds about 1 m of fall.
void Library::_build_dust() {
    auto p = std::make_unique<eng::CPUParticles3D>("Dust");
    eng::ParticleEmitter& e = p->emitter;
    p->set_amount(160);
    e.lifetime = 14.0f;
    e.emission_box_extents = vec3(28.0f, 3.0f, 25.0f);
    e.direction = vec3(0.0f, -1.0f, 0.0f);
    e.spread = 60.0f;
    e.velocity_min = 0.02f;
    e.velocity_max = 0.08f;
    e.gravity = vec3(0.0f, -0.01f, 0.0f);
    e.scale_min = 0.6f;
    e.scale_max = 1.2f;
    p->mesh = eng::PrimitiveMesh::box(vec3(0.025f), Build::mat(Color(0.9f, 0.85f, 0.7f, 0.5f), true, 0.3));
    p->set_position({-18.0f, FLOOR_Y + 2.5f, -5.0f});
    _dust = add_child(std::move(p));
    // Seven seconds run ahead, so the air is full from the first frame.
    for (int i = 0; i < 70; ++i) _dust->emitter.step(0.1, _dust->global_transform());
}

// Empty when no glass door is found; _layout hands the optional to the layout as it is.
std::optional<vec3> Library::_gate_pos() const { return LibrarySolids::glass_door(_model); }

// build_scene calls this before _lay exists, so the player is first placed at SPAWN. Later calls
// get the layout's own answer.
vec3 Library::_spawn_entry() const { return _lay ? _lay->_spawn_entry() : SPAWN; }

// Before the layout exists, the point is only clamped into a fixed rectangle at floor height, and
// the distances and the pad are ignored: x 20, z −40 becomes x 8, z −28.
vec3 Library::_find_spot(vec3 from, float min_d, float max_d, float pad) const {
    if (_lay) return _lay->_find_spot(from, min_d, max_d, pad);
    return {std::clamp(from.x, -44.0f, 8.0f), FLOOR_Y, std::clamp(from.z, -28.0f, 8.0f)};
}

// --- the layout ---------------------------------------------------------------------------------------

eng::Task<> Library::_layout() {
    // The bodies made at build time are in the physics world before the first ray.
    co_await eng::physics_frames(LAYOUT_WAIT_STEPS);
    // Taken after the wait, so _layout_ms measures the work and not the physics steps waited for.
    const auto t0 = std::chrono::steady_clock::now();
    // The player already stands at the spawn; without this his own body would be probed as an
    // obstacle.
    std::vector<eng::BodyId> skip;
    if (player) skip.push_back(player->body());
    // The probe is made first because the layout works through it. Both are members, since
    // _find_spot and _spawn_entry go on asking _lay after this coroutine has ended.
    _probe = std::make_unique<LibraryPhysicsProbe>(eng::PhysicsSpace::of(tree())->world(), skip);
    _lay = std::make_unique<LibraryLayout>(*_probe);
    _lay->set_gate(_gate_pos());
    _lay->_compute_walkable();
    _build_carrels();
    // Needs _carrel_places, which _build_carrels has just filled, and comes before the books, the
    // alcove, the colas and the patrol route are asked for, so that their places take the booths
    // into account.
    _lay->_carve_hide_spots(_carrel_places);
    _build_lights();
    _build_books();
    _build_alcove();
    _add_colas();
    _build_gate_books();
    _build_monster();
    _layout_ms = ms_since(t0);
    // Released only now, when the stands, booths and pile have their colliders and the monster is
    // set up.
    if (player) player->set_physics_process(true);
    set_chapter_actions(_current_actions());
    if (HUD* hud = HUD::get()) hud->set_prompt("");
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.4);
        a->set_heart_bpm(72);
    }
    if (GameState* gs = GameState::get()) gs->stop_doorplate();
    // Set after the building steps, so whoever sees the flag finds books, route and monster in
    // place.
    _layout_done = true;
    eng::log_info("[LIB] patrol=%d grid=%dx%d books=%d alcove=%d %.1fms", int(_route.size()),
                  _monster ? _monster->_grid_size.x : 0, _monster ? _monster->_grid_size.y : 0, int(_books.size()),
                  _alcove ? 1 : 0, _layout_ms);
}

// Places and seeds are matched by index, so their order must agree. The shorter list decides:
// three places against five seeds would give three booths with the first three names.
void Library::_build_carrels() {
    _carrel_places = _lay->carrel_places();
    const auto& seeds = LibraryLayout::carrel_seeds();
    for (size_t i = 0; i < _carrel_places.size() && i < seeds.size(); ++i) _make_carrel(_carrel_places[i], seeds[i].name);
}

// P is the booth's origin on the floor. The side panels are 0.1 m thick and centred 1.05 m out,
// which leaves a clear opening 2 m wide.
void Library::_make_carrel(vec3 p, const std::string& name) {
    auto* booth = make_child<eng::Node3D>("Carrel");
    booth->set_position(p);
    auto solid = [booth](vec3 size, vec3 centre, Color c) {
        Build::box(booth, size, centre, c);
        Build::collider(booth, size, centre);
    };
    // Open toward +z: the back 1.6 m behind P, the sides from 1.7 m behind to 0.2 m in front.
    solid({2.4f, 2.6f, 0.1f}, {0.0f, 1.3f, -1.6f}, CARREL_WOOD);
    for (float x : {-1.05f, 1.05f}) solid({0.1f, 2.6f, 1.9f}, {x, 1.3f, -0.75f}, CARREL_WOOD);
    // Roof and desk are drawn only; just the back and the sides block.
    Build::box(booth, {2.4f, 0.08f, 2.0f}, {0.0f, 2.62f, -0.7f}, CARREL_WOOD.darkened(0.2f));
    Build::box(booth, {1.6f, 0.05f, 0.6f}, {0.0f, 0.76f, -1.25f}, CARREL_WOOD.lightened(0.15f));
    // The green that says: hide here.
    for (float x : {-0.95f, 0.95f}) Build::box(booth, {0.05f, 2.2f, 0.05f}, {x, 1.2f, 0.18f}, CARREL_GREEN, true, 1.4);
    Build::light(booth, {0.0f, 1.9f, -0.8f}, CARREL_GREEN, 0.45f, 4.0f);
    Build::label3d(booth, name, {0.0f, 2.2f, 0.25f}, 40, LABEL_GREEN);
    // The hide is offered from the booth's middle, at the height a player
    // looks at it, so it answers from whichever side the booth is reached:
    // the opening, a side panel or its back.
    auto* anchor = make_child<eng::Node3D>("CarrelAnchor");
    // The anchor is a child of the chapter, not of the booth, so p has to be added here.
    anchor->set_position(p + vec3(0.0f, 0.0f, CARREL_MIDDLE));
    HideSpot spot;
    spot.node = anchor;
    // The hidden player stands 0.9 m behind P, between the back panel and the opening. He comes
    // out 1.4 m in front of P, well clear of the side panels, which end at 0.2 m.
    spot.pos = {p.x, FLOOR_Y, p.z - 0.9f};
    spot.exit = {p.x, FLOOR_Y, p.z + 1.4f};
    spot.label = name;
    spot.yaw_in = 0.0;
    spot.yaw_out = glm::pi<double>();
    _hide_spots.push_back(spot);
    // The callback holds its own copy of spot, so it stays valid when _hide_spots grows and moves
    // its elements.
    register_interact(anchor, "躲进 " + name, [this, spot] { _hide(spot); }, {.dist = 3.2, .height = 1.0});
}

void Library::_build_lights() {
    for (const vec3& p : _lay->light_places()) {
        // The spawn's lamp is recognised by its place alone: within 1 cm, seen from above, of a
        // point 0.3 m toward +z from SPAWN. If light_places shifts that lamp, it silently becomes
        // an ordinary, weaker one.
        const bool over_spawn = glm::length(glm::vec2(p.x - SPAWN.x, p.z - SPAWN.z - 0.3f)) < 0.01f;
        Build::light(this, p, WARM, over_spawn ? 1.6f : 1.05f, over_spawn ? 26.0f : 17.0f);
    }
}

void Library::_build_books() {
    // At least four places are needed, in a fixed order: the three real books, then the trap.
    _book_places = _lay->book_places();
    _add_book("shujian", "《书简》", _book_places[0]);
    _add_book("shuchong", "《书虫》", _book_places[1]);
    _add_book("shuye", "《书页》", _book_places[2]);
    // The trap has its own flag, while _add_book drops books already in _collected.
    if (!_trap_taken) _add_book("shushushu", "《书书书》", _book_places[3], true);
    eng::log_info("[LIB] books=(%.0f,%.0f) (%.0f,%.0f) (%.0f,%.0f) trap=(%.0f,%.0f)", _book_places[0].x,
                  _book_places[0].z, _book_places[1].x, _book_places[1].z, _book_places[2].x, _book_places[2].z,
                  _book_places[3].x, _book_places[3].z);
}

// A collected book returns before anything is made, so it leaves neither an empty stand nor an
// entry in _books.
void Library::_add_book(const std::string& id, const std::string& title, vec3 pos, bool trap) {
    if (std::find(_collected.begin(), _collected.end(), id) != _collected.end()) return;
    const Color colour = trap ? TRAP_RED : BOOK_GOLD;
    auto* stand = make_child<eng::Node3D>("BookStand");
    stand->set_position(pos);
    Build::box(stand, {0.5f, 0.9f, 0.5f}, {0.0f, 0.45f, 0.0f}, WOOD_DARK);
    Build::collider(stand, {0.5f, 0.9f, 0.5f}, {0.0f, 0.45f, 0.0f});
    Build::box(stand, {0.62f, 0.05f, 0.62f}, {0.0f, 0.925f, 0.0f}, WOOD_DARK.lightened(0.1f));
    // The book lies on the top slab, where it can be seen.
    auto* group = stand->make_child<eng::Node3D>("Book");
    // The slab's centre at 0.925 plus half its 0.05 thickness gives 0.95, its top face. The
    // covers' heights count from there.
    group->set_position({0.0f, 0.95f, 0.0f});
    // The trap is three slabs stacked without gaps, at 0 to 0.04, 0.04 to 0.11 and 0.11 to 0.15,
    // each turned differently; a real book is a single slab.
    if (trap) {
        Build::box(group, {0.3f, 0.04f, 0.4f}, {0.0f, 0.02f, 0.0f}, colour.darkened(0.2f), true, 1.2, 8.0);
        Build::box(group, {0.28f, 0.07f, 0.38f}, {0.0f, 0.075f, 0.0f}, colour, true, 2.2, -5.0);
        Build::box(group, {0.26f, 0.04f, 0.36f}, {0.0f, 0.13f, 0.0f}, colour.darkened(0.2f), true, 1.2, 14.0);
    } else {
        Build::box(group, {0.26f, 0.07f, 0.36f}, {0.0f, 0.035f, 0.0f}, colour, true, 1.5, 12.0);
    }
    Build::light(group, {0.0f, 0.3f, 0.4f}, colour, trap ? 1.4f : 0.8f, 4.0f);
    // The label hangs on the stand and not on the book's group, so hiding the group would leave it
    // showing. That is why Book keeps both pointers.
    eng::Label3D* label = Build::label3d(stand, title, {0.0f, 1.55f, 0.0f}, 44, colour, 0.0, true, true);
    _books[id] = Book{group, label, trap, title};
    _nodes[id] = group;
    register_interact(group, title, [this, id, trap] { _take_book(id, trap); },
                      {.dist = 2.6, .height = 0.5, .pickup = true});
}

// Puts the hidden compartment and the exit door in one piece of scenery, at the spot the layout
// finds. Its parts are drawn without colliders.
void Library::_build_alcove() {
    _alcove_at = _lay->_find_alcove_spot();
    const vec3 a = _alcove_at;
    auto* root = make_child<eng::Node3D>("Alcove");
    root->set_position(a);
    Build::box(root, {4.0f, 3.4f, 0.12f}, {0.0f, 1.7f, -0.6f}, ALCOVE_DARK);
    Build::box(root, {2.2f, 2.6f, 0.05f}, {0.0f, 1.3f, -0.5f}, ALCOVE_DARK.lightened(0.08f));
    Build::label3d(root, "「书」是钥匙，也是锁孔", {0.0f, 3.2f, -0.45f}, 40, LABEL_GREEN, 0.0, false, true);
    // The shelf and the hidden compartment on it.
    Build::box(root, {0.7f, 0.05f, 0.3f}, {-1.28f, 1.4f, -0.4f}, WOOD_DARK);
    Build::box(root, {0.34f, 0.2f, 0.22f}, {-1.28f, 1.52f, -0.4f}, WOOD_DARK.lightened(0.2f));
    // On a visit after the card was taken, no card is made and _room_card is not set here.
    if (!_plate_taken) _room_card = Build::roomcard(root, {-1.28f, 1.5f, -0.3f});
    // The door frame just behind the spot, the leaf on its hinge.
    Build::box(root, {0.1f, 2.4f, 0.1f}, {-0.92f, 1.2f, -0.06f}, WOOD_DARK);
    Build::box(root, {0.1f, 2.4f, 0.1f}, {0.92f, 1.2f, -0.06f}, WOOD_DARK);
    Build::box(root, {1.94f, 0.1f, 0.1f}, {0.0f, 2.36f, -0.06f}, WOOD_DARK);
    _door_hinge = root->make_child<eng::Node3D>("DoorHinge");
    // The hinge node sits at the leaf's left edge: the leaf is 1.6 wide and centred 0.8 from it,
    // so turning the node swings the door about that edge instead of its middle. Shut, it spans x
    // −0.85 to 0.75, inside the posts.
    _door_hinge->set_position({-0.85f, 0.0f, -0.06f});
    Build::box(_door_hinge, {1.6f, 2.3f, 0.05f}, {0.8f, 1.15f, 0.0f}, CARREL_WOOD.darkened(0.3f));
    Build::box(_door_hinge, {0.1f, 0.04f, 0.06f}, {1.45f, 1.05f, 0.04f}, Color(0.7f, 0.65f, 0.5f, 1.0f));
    // A child of the hinge, so the slot swings with the leaf.
    _door_slot = Build::box(_door_hinge, {0.3f, 0.08f, 0.03f}, {0.8f, 1.42f, 0.04f}, SLOT_GOLD, true, 1.1);
    Build::label3d(root, "出口", {0.0f, 2.62f, 0.0f}, 44, Build::PAPER);
    _alcove_light = Build::light(root, {0.0f, 1.8f, 1.0f}, TEAL, 0.25f, 5.0f);
    // The compartment and the exit have separate anchors, so each offers its own action. The
    // exit's lies 0.45 m further out and slightly higher.
    _alcove = make_child<eng::Node3D>("AlcoveAnchor");
    _alcove->set_position(a + vec3(0.0f, 1.0f, 0.0f));
    register_interact(_alcove, "暗格", [this] { _use_alcove(); }, {.dist = 2.8, .height = 0.4});
    _exit_arch = make_child<eng::Node3D>("ExitAnchor");
    _exit_arch->set_position(a + vec3(0.0f, 1.2f, 0.45f));
    register_interact(_exit_arch, "门牌槽后的出口", [this] { _use_exit(); }, {.dist = 3.0, .height = 0.0});
    // A card taken on an earlier visit leaves the door standing open on arrival.
    _set_door_open(_plate_taken, true);
}

// The slot changes colour at once, while the leaf takes 0.9 seconds unless the change is instant.
// Either part may be absent without stopping the other.
void Library::_set_door_open(bool open, bool instant) {
    if (_door_slot)
        if (auto* slot = dynamic_cast<eng::MeshInstance3D*>(_door_slot))
            slot->material_override = Build::mat(open ? SLOT_GREEN : SLOT_GOLD, true, open ? 1.6 : 1.1);
    if (!_door_hinge) return;
    // In radians about the y axis; −1.35 is about 77 degrees.
    const float to = open ? -1.35f : 0.0f;
    // Outside the tree the angle is set directly rather than left to a tween.
    if (instant || !_door_hinge->is_inside_tree()) {
        _door_hinge->set_rotation(vec3(0.0f, to, 0.0f));
        return;
    }
    // The tween may outlive the hinge, so it holds a weak reference and does nothing once the node
    // is gone.
    const eng::Weak<eng::Node3D> hinge(_door_hinge);
    // Starting from the present angle avoids a jump when the door is not at rest. From 0 to −1.35,
    // the leaf is at −0.675 when the eased k is 0.5.
    const float from = _door_hinge->rotation().y;
    auto swing = create_tween();
    swing->tween_method(
        [hinge, from, to](double k) {
            if (eng::Node3D* h = hinge.get()) h->set_rotation(vec3(0.0f, from + (to - from) * float(k), 0.0f));
        },
        0.0, 1.0, 0.9);
    swing->set_ease(eng::Ease::OutCubic);
}

// Each can is lifted 1 cm off the floor and given a random turn of up to 40 degrees either way.
void Library::_add_colas() {
    _cola_places = _lay->cola_places();
    eng::Rng turn;
    for (const vec3& p : _cola_places) add_cola(p + vec3(0.0f, 0.01f, 0.0f), Degrees(turn.randf_range(-40.0, 40.0)));
}

// Works out the pile as plain data, and _build_gate_books turns it into nodes. Four books are
// stacked, then three lie loose around them. Since the draws come from one seeded sequence,
// adding, removing or reordering one changes every tint and turn drawn after it.
std::vector<Library::PileBook> Library::_gate_pile() {
    // The same seed gives the same pile on every run.
    eng::Rng rng(GATE_SEED);
    std::vector<PileBook> out;
    const vec3 sizes[4] = {{0.95f, 0.3f, 0.7f}, {0.78f, 0.24f, 0.58f}, {0.62f, 0.2f, 0.48f}, {0.46f, 0.16f, 0.38f}};
    const float turns[4] = {-8.0f, 14.0f, 30.0f, -22.0f};
    // The top of the stack so far. Each centre is y plus half the book's height, which gives 0.15,
    // 0.42, 0.64 and 0.82, with the pile ending at 0.90.
    float y = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // Both ends are included, matching the five entries of PILE_TINTS; change them together.
        const int tint = rng.randi_range(0, 4);
        out.push_back({sizes[i], {0.0f, y + sizes[i].y * 0.5f, 0.0f}, turns[i], tint});
        y += sizes[i].y;
    }
    const vec3 loose[3] = {{0.9f, 0.0f, 0.5f}, {-0.8f, 0.0f, 0.7f}, {0.2f, 0.0f, -0.9f}};
    for (const vec3& at : loose) {
        const float turn = float(rng.randf_range(-70.0, 70.0));
        const int tint = rng.randi_range(0, 4);
        out.push_back({{0.36f, 0.06f, 0.26f}, at + vec3(0.0f, 0.03f, 0.0f), turn, tint});
    }
    return out;
}

void Library::_build_gate_books() {
    // The layout logs the door, the pile and how far it was moved.
    _gate_books = _lay->_place_gate_books();
    // The heights in the pile are measured from its base, so the base has to lie on the floor.
    _gate_books.y = FLOOR_Y;
    auto* pile = make_child<eng::Node3D>("GateBooks");
    pile->set_position(_gate_books);
    for (const PileBook& b : _gate_pile()) {
        Build::box(pile, b.size, b.at, PILE_TINTS[b.tint], false, 0.0, b.turn);
        // The collider takes the same turn as the drawn book, or the player would bump into empty
        // corners.
        Build::collider(pile, b.size, b.at, b.turn);
    }
}

// The monster gets its grid and probe settings from the layout, so it finds its way on the same
// floor the other places were chosen from. These fields are filled in before it joins the tree and
// before setup is called.
void Library::_build_monster() {
    auto made = std::make_unique<ChaseMonster>();
    ChaseMonster* m = made.get();
    const LibraryLayout::MonsterGrid g = _lay->monster_grid();
    m->_grid_origin = g.origin;
    m->_grid_cell = g.cell;
    m->_grid_size = g.size;
    m->nav_probe_y = g.probe_y;
    m->nav_probe_pad = g.probe_pad;
    m->floor_height = g.floor_height;
    m->speed = 1.8;
    m->run_allowed = false;
    m->walk_chase_speed = 1.75;
    m->vision_range = 18.0;
    m->catch_cd = 8.0;
    m->force_move_after = 35.0;
    m->force_roam_radius = 6.0;
    m->alarm_range = 48.0;
    m->glow_energy = 7.0;
    m->glow_range = 22.0;
    m->use_safe_band = false;
    eng::Rng rng;
    _route = _lay->_patrol_route(rng);
    // The tree owns the monster from here on; _monster is a plain pointer to it.
    _monster = add_child(std::move(made));
    std::vector<PatrolPoint> points;
    for (const vec3& p : _route) points.emplace_back(p);
    _monster->setup(player, points);
    _monster->caught.connect(this, [this] { _on_caught(); });
    // Switched on last, once the player, the route and the caught handler are in place.
    _monster->active = true;
}

// Returns a fresh map from book id to its group node. The nodes still belong to the tree, so
// callers must not delete them.
std::map<std::string, eng::Node3D*> Library::dev_books() const {
    std::map<std::string, eng::Node3D*> out;
    for (const auto& [id, book] : _books) out[id] = book.node;
    return out;
}
