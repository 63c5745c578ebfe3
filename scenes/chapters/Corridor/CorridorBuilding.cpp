// The corridor building: two L-shaped floors (3F at y 0, 4F at y 3.2), the
// stairwell beyond their near end with the flood below and the half-built
// flight above, the elevators, the closets, the doors, the map board, the
// plate door, the colas, the envelopes, the clutter and the lights. Only
// what is solid here blocks the player and the monster; doors, a closet's
// door leaf, the stool, the book pile and the envelopes are drawn only.
#include <cmath>
#include <string>

#include "engine/core/Rng.h"
#include "engine/render/Material.h"
#include "engine/render/SurfaceShader.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/StaticBody3D.h"
#include "scenes/chapters/Corridor/Corridor.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/kit3d/Build.h"

using eng::Color;
using glm::vec3;

namespace {

const Color WALL_LOW(0.17f, 0.22f, 0.2f, 1.0f);
const Color WALL_HIGH(0.62f, 0.63f, 0.58f, 1.0f);
const Color SKIRT(0.08f, 0.09f, 0.08f, 1.0f);
const Color FLOOR_3F(0.26f, 0.25f, 0.22f, 1.0f);
const Color CEILING(0.36f, 0.36f, 0.33f, 1.0f);
const Color DOOR(0.16f, 0.12f, 0.1f, 1.0f);
const Color JAMB(0.3f, 0.27f, 0.22f, 1.0f);
const Color PLATE(0.78f, 0.74f, 0.62f, 1.0f);
const Color STEEL(0.42f, 0.45f, 0.47f, 1.0f);
const Color AMBER(1.0f, 0.62f, 0.18f, 1.0f);
const Color GREEN(0.35f, 1.0f, 0.5f, 1.0f);
const Color TUBE(0.9f, 0.95f, 1.0f, 1.0f);
const Color TUBE_LIGHT(0.85f, 0.9f, 1.0f, 1.0f);
const Color WARM(1.0f, 0.78f, 0.5f, 1.0f);
const Color CLOSET(0.3f, 0.33f, 0.31f, 1.0f);
const Color CLOSET_FRAME(0.7f, 0.7f, 0.64f, 1.0f);
const Color STAIR(0.42f, 0.41f, 0.38f, 1.0f);
const Color RUST(0.4f, 0.2f, 0.1f, 1.0f);
const Color CARDBOARD(0.52f, 0.4f, 0.25f, 1.0f);
const Color SIGN(0.85f, 0.82f, 0.7f, 1.0f);
const Color WARNING(0.95f, 0.35f, 0.25f, 1.0f);
const Color WATER(0.12f, 0.42f, 0.4f, 0.94f);

constexpr float WALL_T = 0.2f;
constexpr float WALL_H = 3.4f;
constexpr float LOW_H = 1.5f;  // the dark lower band of the walls

// The slope of every flight: 1.6 m up over 5 m.
const float FLIGHT_TILT = std::atan2(1.6f, 5.0f);

void sign(eng::Node* parent, const std::string& text, vec3 pos, int size, Color color, double rot_y,
          bool billboard = false) {
    Build::label3d(parent, text, pos, size, color, rot_y, billboard);
}

}  // namespace

void Corridor::_solid(vec3 size, vec3 centre, Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

// --- the corridor floors ---------------------------------------------------------------------------------

void Corridor::_build_corridor() {
    _build_l_floor(0.0f, false);
    _build_l_floor(FLOOR_H, true);
    _add_corridor_lights();
    _add_corridor_clutter(0.0f);
    _add_corridor_clutter(FLOOR_H);
    _add_wall_envelopes(0.0f, false);
    _add_wall_envelopes(FLOOR_H, true);
    _build_elevators();
    _add_colas();
}

void Corridor::_build_l_floor(float y, bool top) {
    // Floor slabs under the main leg and the wing.
    _solid({4.8f, 0.2f, 31.0f}, {0.0f, y - 0.1f, -10.5f}, FLOOR_3F);
    _solid({13.6f, 0.2f, 3.6f}, {-9.2f, y - 0.1f, WING_CZ}, FLOOR_3F);

    // One wall: dark below, pale above, a skirting, one collider.
    auto wall = [&](vec3 size, vec3 centre) {
        const vec3 lo(size.x, LOW_H, size.z), hi(size.x, WALL_H - LOW_H, size.z);
        Build::box(this, lo, {centre.x, y + LOW_H * 0.5f, centre.z}, WALL_LOW);
        Build::box(this, hi, {centre.x, y + LOW_H + hi.y * 0.5f, centre.z}, WALL_HIGH);
        Build::box(this, {size.x + 0.02f, 0.12f, size.z + 0.02f}, {centre.x, y + 0.06f, centre.z}, SKIRT);
        Build::collider(this, {size.x, WALL_H, size.z}, {centre.x, y + WALL_H * 0.5f, centre.z});
    };
    wall({WALL_T, 0, 31.0f}, {2.4f + WALL_T * 0.5f, 0, -10.5f});           // +x, the whole main leg
    wall({WALL_T, 0, 27.4f}, {-2.4f - WALL_T * 0.5f, 0, -8.7f});           // −x, up to the wing
    wall({13.6f, 0, WALL_T}, {-9.2f, 0, WING_Z0 + WALL_T * 0.5f});          // the wing's inner wall
    wall({18.4f + WALL_T, 0, WALL_T}, {-6.8f, 0, -26.0f - WALL_T * 0.5f});  // the far end
    wall({WALL_T, 0, 3.6f}, {-16.0f - WALL_T * 0.5f, 0, WING_CZ});          // the wing's end

    if (top) {
        // The 4F ceiling: not solid, gone in the flat view's overhead look.
        _ceiling.push_back(Build::box(this, {4.8f, 0.08f, 31.0f}, {0.0f, y + 3.12f, -10.5f}, CEILING));
        _ceiling.push_back(Build::box(this, {13.6f, 0.08f, 3.6f}, {-9.2f, y + 3.12f, WING_CZ}, CEILING));
    }

    // The floor's sign at the near end, read from the stairwell.
    Build::box(this, {1.0f, 0.5f, 0.04f}, {0.0f, y + 2.72f, 5.02f}, SKIRT);
    sign(this, top ? "4F" : "3F", {0.0f, y + 2.72f, 5.05f}, 96, SIGN, 0.0);
    if (!top) {
        sign(this, "301", {-1.2f, 2.72f, 4.98f}, 64, SIGN, 180.0);
        // A few faint marks and dark wet patches on the 3F floor.
        eng::Rng rng(301);
        for (int i = 0; i < 9; ++i) {
            const vec3 p(float(rng.randf_range(-1.9, 1.9)), 0.004f, float(rng.randf_range(-25.0, 3.0)));
            const float r = float(rng.randf_range(0.3, 0.9));
            Build::box(this, {r, 0.002f, r * 1.5f}, p, Color(0.08f, 0.1f, 0.1f, 0.55f), true, 0.0,
                       rng.randf_range(0.0, 90.0));
        }
        for (int i = 0; i < 5; ++i) {
            const vec3 p(float(rng.randf_range(-1.8, 1.8)), 0.005f, float(rng.randf_range(-24.0, 2.0)));
            Build::box(this, {0.6f, 0.002f, 0.03f}, p, Color(0.5f, 0.48f, 0.4f, 0.4f), true, 0.0,
                       rng.randf_range(0.0, 180.0));
        }
    }
}

void Corridor::_add_corridor_lights() {
    auto tube = [&](vec3 at, bool along_z) {
        const vec3 size = along_z ? vec3(0.12f, 0.05f, 1.2f) : vec3(1.2f, 0.05f, 0.12f);
        return Build::box(this, size, at, TUBE, true, 1.6);
    };
    // 3F: five tubes down the main leg and three along the wing; two are dead.
    int i = 0;
    for (const float z : {1.0f, -4.5f, -10.0f, -15.5f, -21.0f}) {
        _tube_nodes.push_back(tube({0.0f, 2.96f, z}, true));
        _lights.push_back(Build::light(this, {0.0f, 2.7f, z}, TUBE_LIGHT, 0.8f, 6.5f));
        ++i;
    }
    for (const float x : {-5.0f, -9.5f, -14.0f}) {
        _tube_nodes.push_back(tube({x, 2.96f, WING_CZ}, false));
        _lights.push_back(Build::light(this, {x, 2.7f, WING_CZ}, TUBE_LIGHT, 0.8f, 6.5f));
        ++i;
    }
    for (const int dead : DEAD_LIGHTS) {
        _lights[size_t(dead)]->energy = 0.02f;
        _tube_nodes[size_t(dead)]->hide();
    }
    // 4F: steady lights.
    for (const float z : {0.0f, -7.0f, -14.0f, -21.0f}) {
        tube({0.0f, FLOOR_H + 3.06f, z}, true);
        Build::light(this, {0.0f, FLOOR_H + 2.7f, z}, TUBE_LIGHT, 0.7f, 6.5f);
    }
    for (const float x : {-6.0f, -11.0f, -15.0f}) {
        tube({x, FLOOR_H + 3.06f, WING_CZ}, false);
        Build::light(this, {x, FLOOR_H + 2.7f, WING_CZ}, TUBE_LIGHT, 0.7f, 6.5f);
    }
}

void Corridor::_add_corridor_clutter(float y) {
    const bool top = y > 1.0f;
    // A pile of six cardboard boxes.
    Build::collider(this, {0.8f, 1.1f, 1.0f}, {-1.55f, y + 0.55f, -9.2f});
    for (int k = 0; k < 6; ++k) {
        const float dx = (k % 2 == 0 ? -0.18f : 0.18f), dz = (k % 3 - 1) * 0.3f;
        const float h = k < 3 ? 0.3f : 0.82f;
        Build::box(this, {0.38f, 0.5f, 0.36f}, {-1.55f + dx, y + h, -9.2f + dz}, CARDBOARD.darkened(0.08f * float(k)),
                   false, 0.0, 7.0 * k);
    }
    // Three water-cooler bottles; on 4F they stand a little farther on, clear of the 402 power room.
    const float bottles_z = top ? -13.9f : -12.76f;
    Build::collider(this, {0.55f, 0.9f, 0.8f}, {1.8f, y + 0.45f, bottles_z});
    for (int k = 0; k < 3; ++k)
        Build::cyl(this, 0.14f, 0.5f, {1.8f, y + 0.25f + (k == 2 ? 0.5f : 0.0f), bottles_z - 0.2f + 0.2f * float(k)},
                   Color(0.45f, 0.65f, 0.8f, 0.8f), 10, 0.1);
    // A mop bucket, a red post, a small box.
    _solid({0.65f, 0.45f, 0.65f}, {-1.85f, y + 0.225f, -16.3f}, Color(0.2f, 0.35f, 0.6f, 1.0f));
    Build::cyl(this, 0.02f, 1.3f, {-1.75f, y + 0.9f, -16.2f}, Color(0.5f, 0.45f, 0.35f, 1.0f), 5);
    _solid({0.4f, 1.0f, 0.4f}, {2.05f, y + 0.5f, -16.9f}, Color(0.65f, 0.1f, 0.08f, 1.0f));
    _solid({0.4f, 1.0f, 0.4f}, {-1.85f, y + 0.5f, -5.1f}, CARDBOARD.darkened(0.3f));
    // In the wing: a book pile and a stool (passable), a trolley (solid).
    for (int k = 0; k < 5; ++k)
        Build::box(this, {0.32f, 0.06f, 0.24f}, {-5.6f, y + 0.03f + 0.06f * float(k), -23.3f},
                   Color(0.3f + 0.08f * float(k % 3), 0.2f, 0.18f, 1.0f), false, 0.0, 12.0 * k);
    Build::cyl(this, 0.18f, 0.04f, {-10.4f, y + 0.45f, -23.4f}, JAMB, 10);
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * 1.5708f + 0.785f;
        Build::cyl(this, 0.02f, 0.45f, {-10.4f + 0.13f * std::cos(a), y + 0.22f, -23.4f + 0.13f * std::sin(a)}, JAMB, 5);
    }
    _solid({0.75f, 0.95f, 1.05f}, {-15.2f, y + 0.475f, -23.2f}, STEEL.darkened(0.3f));
}

void Corridor::_make_envelope(vec3 pos, double rot_y, double tilt) {
    eng::MeshInstance3D* e = Build::box(this, {0.2f, 0.13f, 0.01f}, pos, Build::PAPER.darkened(0.12f), false, 0.0, rot_y);
    e->rotate_object_local({0.0f, 0.0f, 1.0f}, float(tilt));
    // The stamp in its corner.
    Build::box(e, {0.035f, 0.04f, 0.004f}, {0.07f, 0.035f, 0.007f}, Color(0.7f, 0.15f, 0.12f, 1.0f));
}

void Corridor::_add_wall_envelopes(float y, bool top) {
    eng::Rng rng(top ? 402 : 302);
    // Pinned flat on the corridor face of the main leg's walls.
    const std::pair<float, float> spots[] = {{1.0f, -3.4f},  {1.0f, -9.6f},   {-1.0f, -12.2f},
                                             {1.0f, -17.8f}, {-1.0f, -19.4f}, {1.0f, -24.0f}};
    for (const auto& [side, z] : spots)
        _make_envelope({side * 2.39f, y + float(rng.randf_range(1.05, 1.5)), z}, -side * 90.0,
                       rng.randf_range(-0.25, 0.25));
    // Four on the wing side of the wing's inner wall.
    for (const float x : {-5.2f, -8.1f, -11.3f, -14.2f})
        _make_envelope({x, y + float(rng.randf_range(1.05, 1.5)), WING_Z0 - 0.01f}, 180.0,
                       rng.randf_range(-0.25, 0.25));
    if (!top) return;
    // On 4F three more stacked by a small warm light: the ones Xiaolong reads.
    for (int k = 0; k < 3; ++k)
        _make_envelope({2.39f, y + 1.2f + 0.15f * float(k), -16.6f + 0.05f * float(k)}, -90.0,
                       rng.randf_range(-0.15, 0.15));
    Build::light(this, {2.0f, y + 1.9f, -16.6f}, WARM, 0.6f, 2.5f);
    _env4_node = make_child<eng::Node3D>("Envelopes4F");
    _env4_node->set_position({1.9f, 4.5f, -16.6f});
}

void Corridor::_build_elevator(float y, const std::string& level, const std::string& caption, bool lit) {
    const float x = -2.32f, z = 3.3f;
    // The frame, the two closed steel leaves and the block that fills the door.
    Build::box(this, {0.06f, 2.5f, 1.5f}, {x - 0.02f, y + 1.25f, z}, SKIRT);
    for (const float dz : {-0.34f, 0.34f})
        Build::box(this, {0.05f, 2.3f, 0.66f}, {x + 0.02f, y + 1.15f, z + dz}, STEEL);
    Build::collider(this, {0.16f, 2.4f, 1.4f}, {x, y + 1.2f, z});
    sign(this, level, {x + 0.06f, y + 2.65f, z}, 52, lit ? AMBER : SIGN.darkened(0.5f), 90.0);
    // The call button on one side, the plate slot on the other.
    Build::box(this, {0.04f, 0.16f, 0.1f}, {x + 0.04f, y + 1.2f, z + 0.95f}, lit ? AMBER : STEEL.darkened(0.4f), lit,
               lit ? 1.5 : 0.0);
    Build::box(this, {0.04f, 0.22f, 0.34f}, {x + 0.04f, y + 1.4f, z - 1.05f}, lit ? AMBER.darkened(0.3f) : SKIRT, lit,
               lit ? 0.8 : 0.0);
    sign(this, caption, {x + 0.06f, y + 2.05f, z - 1.05f}, 30, lit ? AMBER : SIGN.darkened(0.3f), 90.0);
    if (lit) {
        Build::light(this, {x + 0.6f, y + 1.6f, z}, AMBER, 0.7f, 3.5f);
        sign(this, "电梯 · 通往下层", {x + 0.06f, y + 2.95f, z}, 36, AMBER, 90.0);
        // Amber strips on the floor lead to it.
        for (int k = 0; k < 4; ++k)
            Build::box(this, {0.22f, 0.01f, 0.06f}, {-1.3f - 0.22f * float(k), y + 0.006f, 3.9f - 0.15f * float(k)},
                       AMBER, true, 1.2, -34.0);
    } else {
        for (const float h : {0.8f, 1.6f})
            Build::box(this, {0.05f, 0.1f, 1.5f}, {x + 0.07f, y + h, z}, Color(0.95f, 0.8f, 0.1f, 1.0f), false, 0.0);
        sign(this, "电梯 · 4F 停运", {x + 0.08f, y + 1.2f, z}, 34, Color(0.95f, 0.8f, 0.1f, 1.0f), 90.0);
    }
}

void Corridor::_build_elevators() {
    _build_elevator(0.0f, "3F", "电梯 · 3F\n门牌槽", true);
    _build_elevator(FLOOR_H, "4F", "电梯 · 4F\n停运", false);
    _elev_node = make_child<eng::Node3D>("Elevator3F");
    _elev_node->set_position({-1.82f, 1.25f, 3.3f});
}

void Corridor::_add_colas() {
    eng::Rng rng(606);
    const vec3 spots[] = {{-1.2f, 0.0f, -5.6f},     {1.45f, 0.0f, -13.1f},    {-1.5f, 0.0f, -23.3f},
                          {1.3f, FLOOR_H, -8.4f}, {-1.4f, FLOOR_H, -19.6f}, {1.5f, FLOOR_H, -13.4f}};
    for (const vec3& p : spots) add_cola(p, Degrees(rng.randf_range(-40.0, 40.0)));
}

// --- the stairwell -----------------------------------------------------------------------------------------

void Corridor::_build_ramp(vec3 centre, bool rising_to_plus_z) {
    // A sloped board carries whoever walks the flight; its top passes
    // through the centre given.
    const float len = 5.25f, thick = 0.2f;
    const float tilt = rising_to_plus_z ? -FLIGHT_TILT : FLIGHT_TILT;
    const vec3 c = centre - vec3(0.0f, 0.5f * thick / std::cos(FLIGHT_TILT), 0.0f);
    eng::StaticBody3D* body = Build::collider(this, {1.7f, thick, len}, c);
    body->set_rotation({tilt, 0.0f, 0.0f});
}

void Corridor::_build_stair_story(float y, bool second_flight) {
    // The first flight along x = +2.2 rises toward +z to the half landing;
    // the second along x = −2.2 rises toward −z to the next floor.
    for (int k = 0; k < 8; ++k) {
        const float t = (float(k) + 0.5f) / 8.0f;
        Build::box(this, {1.7f, 0.2f, 0.62f}, {2.2f, y + 1.6f * t - 0.1f, 6.8f + 5.0f * t}, STAIR);
        if (second_flight)
            Build::box(this, {1.7f, 0.2f, 0.62f}, {-2.2f, y + 1.6f + 1.6f * t - 0.1f, 11.8f - 5.0f * t}, STAIR);
    }
    _build_ramp({2.2f, y + 0.8f, 9.3f}, true);
    if (second_flight) _build_ramp({-2.2f, y + 2.4f, 9.3f}, false);
    _build_stair_rail(y);
}

void Corridor::_build_stair_rail(float y) {
    // Rail boards along the inner edges of both flights; with the parapets
    // they keep everyone out of the well between the flights.
    for (const float side : {-1.0f, 1.0f}) {
        eng::MeshInstance3D* b = Build::box(this, {0.06f, 0.95f, 5.25f}, {side * 1.35f, y + 1.3f, 9.3f}, STEEL.darkened(0.2f));
        b->set_rotation({side > 0.0f ? -FLIGHT_TILT : FLIGHT_TILT, 0.0f, 0.0f});
        Build::collider(this, {0.06f, 3.2f, 5.0f}, {side * 1.35f, y + 1.6f, 9.3f});
    }
    for (const vec3& p : {vec3(0.0f, y, 6.8f), vec3(0.0f, y + 1.6f, 11.8f)})
        _solid({2.7f, 1.0f, 0.08f}, p + vec3(0.0f, 0.5f, 0.0f), STEEL.darkened(0.2f));
}

void Corridor::_build_landing_guard() {
    // The missing 4F→5F flight: a barrier across its foot on the 4.8 half
    // landing, cones, a tape and the warning.
    _solid({1.85f, 2.1f, 0.12f}, {-2.2f, 5.85f, 11.55f}, Color(0.55f, 0.45f, 0.15f, 1.0f));
    for (int k = 0; k < 3; ++k)
        Build::cyl(this, 0.12f, 0.45f, {-2.9f + 0.7f * float(k), 5.02f, 11.2f}, Color(1.0f, 0.45f, 0.1f, 1.0f), 8, 0.3);
    Build::box(this, {1.9f, 0.06f, 0.02f}, {-2.2f, 5.7f, 11.45f}, Color(0.95f, 0.85f, 0.1f, 1.0f), true, 0.5);
    sign(this, "5F 楼梯维修\n禁止通行", {-2.2f, 6.3f, 11.4f}, 40, WARNING, 0.0, true);
    Build::light(this, {-2.2f, 6.4f, 10.8f}, Color(1.0f, 0.5f, 0.15f, 1.0f), 0.9f, 5.0f);
}

void Corridor::_build_flood() {
    // The flood: a translucent blue-green surface at −2.35 over the whole
    // stairwell, 0.85 above the 2F landing, waving on its own shader.
    _water_shader = eng::SurfaceShader::from_name("water");
    auto m = Build::mat(WATER, false, 0.25)->duplicate();
    m->alpha_blend = true;
    m->cull_disabled = true;
    m->roughness = 0.15f;
    m->emission_enabled = true;
    m->emission = Color(0.05f, 0.3f, 0.3f, 1.0f);
    m->emission_energy = 0.35f;
    m->cast_shadow = false;
    m->surface = _water_shader;
    // A fine grid, so the waves move the surface itself and not just its corners.
    _water = make_child<eng::MeshInstance3D>("Flood", eng::PrimitiveMesh::plane({6.6f, 9.7f}, m, 32, 48));
    _water->set_position({0.0f, WATER_Y, 9.85f});
    Build::light(this, {0.0f, WATER_Y + 1.2f, 10.0f}, Color(0.45f, 0.75f, 1.0f, 1.0f), 1.1f, 7.0f);
}

void Corridor::_build_stairwell() {
    const float z0 = 5.0f, z1 = 14.7f, mid = (z0 + z1) * 0.5f, depth = z1 - z0;
    const float y0 = -3.6f, y1 = 7.4f, h = y1 - y0, yc = (y0 + y1) * 0.5f;
    // The shell: side walls, back wall, and the front wall with its one opening
    // (x −2.4..2.4, y 0..5.4) onto the 3F and 4F corridors.
    for (const float side : {-1.0f, 1.0f}) _solid({WALL_T, h, depth}, {side * 3.4f, yc, mid}, WALL_LOW);
    _solid({6.8f, h, WALL_T}, {0.0f, yc, z1 + 0.1f}, WALL_LOW);
    for (const float side : {-1.0f, 1.0f}) _solid({0.9f, h, WALL_T}, {side * 2.85f, yc, z0 + 0.1f}, WALL_LOW);
    _solid({4.8f, 3.6f, WALL_T}, {0.0f, -1.8f, z0 + 0.1f}, WALL_LOW);
    _solid({4.8f, 2.0f, WALL_T}, {0.0f, 6.4f, z0 + 0.1f}, WALL_LOW);
    Build::box(this, {6.6f, 0.08f, depth}, {0.0f, 7.42f, mid}, CEILING.darkened(0.3f));

    // Floor landings at 0, 3.2 and 6.4, half landings at −1.6, 1.6 and 4.8,
    // and the slab under it all (the flooded 2F landing).
    for (const float y : {0.0f, FLOOR_H, 2.0f * FLOOR_H}) _solid({6.6f, 0.2f, 1.8f}, {0.0f, y - 0.1f, 5.9f}, STAIR);
    for (const float y : {-1.6f, 1.6f, 4.8f}) _solid({6.6f, 0.2f, 2.9f}, {0.0f, y - 0.1f, 13.25f}, STAIR);
    _solid({6.6f, 0.3f, depth}, {0.0f, -3.2f, mid}, STAIR.darkened(0.4f));

    // 2F→3F and 3F→4F have both flights; 4F→5F only its first.
    _build_stair_story(-FLOOR_H, true);
    _build_stair_story(0.0f, true);
    _build_stair_story(FLOOR_H, false);
    _build_landing_guard();

    // Signs on the back wall, read from the stairs.
    const char* names[] = {"2F", "3F", "4F", "5F"};
    for (int k = 0; k < 4; ++k) {
        const float y = -FLOOR_H + FLOOR_H * float(k);
        sign(this, names[k], {0.0f, y + 2.2f, z1 - 0.02f}, 110, SIGN, 180.0);
        Build::light(this, {0.0f, y + 2.6f, z1 - 0.8f}, WARM, 0.55f, 5.0f);
    }
    for (const float y : {-FLOOR_H, 0.0f, FLOOR_H}) Build::light(this, {0.0f, y + 2.4f, 9.0f}, WARM, 0.5f, 6.0f);
    sign(this, "楼梯间 · 1F-6F", {0.0f, 2.62f, z0 - 0.02f}, 44, SIGN, 180.0);
    sign(this, "2F 已淹没\n禁止通行", {2.2f, -0.4f, z1 - 0.02f}, 44, WARNING, 180.0);
    // A crate on the 3F landing.
    _solid({0.5f, 1.6f, 0.5f}, {-1.9f, 0.8f, 5.95f}, CARDBOARD.darkened(0.35f));
    _build_flood();
}

// --- doors, closets, the map board, the plate door ---------------------------------------------------------

HideSpot Corridor::_make_hide_closet(float z, float side, const std::string& label, float y) {
    const bool power = label.find("配电") != std::string::npos;
    const Color lamp = power ? AMBER : GREEN;
    // From the wall (x = side·2.4) out to side·1.78, 1.2 m along the wall, 2.2 m high.
    const float outer = 1.78f, inner = 2.4f, cx = side * (outer + inner) * 0.5f, w = inner - outer;
    _solid({0.06f, 2.2f, 1.2f}, {side * 2.37f, y + 1.1f, z}, CLOSET);  // back
    for (const float dz : {-0.6f, 0.6f}) _solid({w, 2.2f, 0.06f}, {cx, y + 1.1f, z + dz}, CLOSET);
    _solid({w, 0.06f, 1.2f}, {cx, y + 2.2f, z}, CLOSET);
    // The pale frame, the door leaf standing ajar, the lamp strips and the light inside.
    Build::box(this, {0.04f, 0.06f, 1.24f}, {side * outer, y + 2.17f, z}, CLOSET_FRAME);
    eng::MeshInstance3D* leaf = Build::box(this, {0.03f, 2.05f, 1.0f}, {side * (outer - 0.35f), y + 1.05f, z + 0.85f},
                                           CLOSET.darkened(0.25f), false, 0.0, side * 50.0);
    (void)leaf;
    for (const float dz : {-0.56f, 0.56f})
        Build::box(this, {0.03f, 1.9f, 0.04f}, {side * (outer - 0.01f), y + 1.05f, z + dz}, lamp, true, 2.0);
    Build::light(this, {side * 2.05f, y + 1.7f, z}, lamp, 0.8f, 2.6f);
    sign(this, label, {side * (outer - 0.02f), y + 2.42f, z}, 34, lamp, -side * 90.0);
    if (power) sign(this, "有电危险", {side * (outer - 0.02f), y + 1.6f, z + 0.9f}, 26, WARNING, -side * 90.0);

    auto* anchor = make_child<eng::Node3D>("Closet");
    anchor->set_position({side * 1.8f, y + 1.1f, z});
    HideSpot spot;
    spot.node = anchor;
    spot.pos = {side * 1.94f, y, z};
    spot.exit = {side * 1.35f, y, z};
    spot.label = label;
    return spot;
}

void Corridor::_build_doors() {
    // Three doors a side on each floor; decoration against the walls.
    for (const float y : {0.0f, FLOOR_H}) {
        const int floor_no = y > 1.0f ? 4 : 3;
        const float zs[] = {-4.0f, -11.0f, -18.0f};
        for (int i = 0; i < 3; ++i)
            for (const float side : {-1.0f, 1.0f}) {
                const float z = zs[i], x = side * 2.37f;
                Build::box(this, {0.05f, 2.1f, 1.0f}, {x, y + 1.05f, z}, DOOR);
                for (const float dz : {-0.55f, 0.55f}) Build::box(this, {0.07f, 2.2f, 0.1f}, {x, y + 1.1f, z + dz}, JAMB);
                Build::box(this, {0.07f, 0.1f, 1.2f}, {x, y + 2.2f, z}, JAMB);
                Build::sphere(this, 0.04f, {side * 2.32f, y + 1.0f, z - 0.36f}, STEEL.lightened(0.2f));
                const int number = floor_no * 100 + 1 + 2 * i + (side > 0.0f ? 1 : 0);
                Build::box(this, {0.02f, 0.16f, 0.34f}, {side * 2.33f, y + 1.85f, z}, PLATE);
                sign(this, std::to_string(number), {side * 2.31f, y + 1.85f, z}, 40, Color(0.1f, 0.08f, 0.06f, 1.0f),
                     -side * 90.0);
            }
    }
    // The five closets, in the order the story keeps them.
    _hide_spots.push_back(_make_hide_closet(-7.6f, 1.0f, "306 配电间", 0.0f));
    _hide_spots.push_back(_make_hide_closet(-14.6f, -1.0f, "清洁间", 0.0f));
    _hide_spots.push_back(_make_hide_closet(-21.5f, 1.0f, "杂物间", 0.0f));
    _hide_spots.push_back(_make_hide_closet(-20.2f, -1.0f, "消防柜", 0.0f));
    _hide_spots.push_back(_make_hide_closet(-12.2f, 1.0f, "402 配电间", FLOOR_H));

    // The folded map on the 3F wall near the entrance.
    Build::box(this, {0.03f, 0.64f, 0.5f}, {2.28f, 1.75f, 0.3f}, Build::PAPER);
    Build::box(this, {0.02f, 0.02f, 0.3f}, {2.26f, 1.85f, 0.3f}, Color(0.45f, 0.12f, 0.1f, 1.0f));
    sign(this, "地图", {2.25f, 2.2f, 0.3f}, 34, SIGN, -90.0);
    Build::light(this, {1.8f, 2.3f, 0.3f}, WARM, 0.6f, 2.6f);
    _map_node = make_child<eng::Node3D>("MapBoard");
    _map_node->set_position({2.2f, 1.75f, 0.3f});

    // The plate door on the 4F wing's outer wall, and its plain twin on 3F.
    for (const float y : {0.0f, FLOOR_H}) {
        const bool top = y > 1.0f;
        Build::box(this, {1.0f, 2.1f, 0.05f}, {-9.0f, y + 1.05f, -25.97f}, top ? RUST : DOOR);
        Build::box(this, {0.4f, 0.28f, 0.03f}, {-9.0f, y + 1.75f, -25.93f}, top ? RUST.darkened(0.3f) : SKIRT);
        sign(this, top ? "通行证" : "空门牌槽", {-9.0f, y + 1.4f, -25.92f}, 30, top ? WARM : SIGN.darkened(0.3f), 0.0);
    }
    _card_node = Build::roomcard(this, {-9.0f, FLOOR_H + 1.75f, -25.9f}, {90.0f, 0.0f, 0.0f});
    if (_card_node && _plate_taken) _card_node->hide();
    Build::light(this, {-9.0f, FLOOR_H + 2.2f, -25.2f}, WARM, 0.8f, 3.2f);
    _plate_node = make_child<eng::Node3D>("PlateDoor");
    _plate_node->set_position({-9.0f, 4.5f, -25.8f});
}

void Corridor::_build_window() {
    // A faintly glowing blue window on the 3F +x wall, and a whisper once.
    Build::box(this, {0.04f, 1.5f, 2.6f}, {2.38f, 1.6f, -14.6f}, Color(0.3f, 0.5f, 0.9f, 1.0f), true, 0.6);
    Build::box(this, {0.05f, 0.06f, 2.7f}, {2.36f, 1.6f, -14.6f}, SKIRT);
    Build::light(this, {1.7f, 1.7f, -14.6f}, Color(0.5f, 0.65f, 1.0f, 1.0f), 0.7f, 4.0f);
    AudioDirector::sfx("whisper", -22.0);
}

void Corridor::_build_end() {
    // The 3F wing's end wall: "左梯" at z −25.1 stands on the right of a
    // player facing it; "右梯 · 封死" at −23.3 is bricked up.
    const float x = -15.97f;
    Build::box(this, {0.05f, 2.1f, 1.0f}, {x, 1.05f, -25.1f}, DOOR);
    sign(this, "左梯", {x + 0.05f, 2.35f, -25.1f}, 40, SIGN, 90.0);
    Build::box(this, {0.06f, 2.1f, 1.0f}, {x, 1.05f, -23.3f}, Color(0.45f, 0.3f, 0.25f, 1.0f));
    for (int row = 0; row < 10; ++row)
        Build::box(this, {0.02f, 0.02f, 1.0f}, {x + 0.04f, 0.2f + 0.2f * float(row), -23.3f}, Color(0.6f, 0.6f, 0.55f, 1.0f));
    sign(this, "右梯 · 封死", {x + 0.05f, 2.35f, -23.3f}, 34, SIGN.darkened(0.2f), 90.0);
    for (const float z : {-25.1f, -23.3f}) Build::light(this, {x + 0.7f, 2.3f, z}, WARM, 0.5f, 2.8f);
    _exit_left = make_child<eng::Node3D>("LeftStair");
    _exit_left->set_position({-15.55f, 1.1f, -25.1f});
    _exit_right = make_child<eng::Node3D>("RightStair");
    _exit_right->set_position({-15.4f, 1.1f, -23.3f});
    _stairs_5f = make_child<eng::Node3D>("Stairs5F");
    _stairs_5f->set_position({-2.2f, 4.8f, 11.55f});
    _stairs_2f = make_child<eng::Node3D>("Stairs2F");
    _stairs_2f->set_position({2.2f, -1.6f, 11.55f});
}
