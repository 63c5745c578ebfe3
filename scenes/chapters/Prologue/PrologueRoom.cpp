// Room 606, built in code: the shell, the window with the night outside,
// the door wall, the beds and the table, the things on it, the three
// figures and what the player can use. Metres, y up; the window wall at −z,
// the door wall at +z.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Rng.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "scenes/chapters/Prologue/Prologue.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;

namespace {

const Color WALL(0.62f, 0.64f, 0.58f, 1.0f);
const Color FLOOR_TILE(0.42f, 0.41f, 0.38f, 1.0f);
const Color CEILING(0.7f, 0.71f, 0.68f, 1.0f);
const Color FRAME(0.22f, 0.16f, 0.11f, 1.0f);
const Color METAL(0.35f, 0.37f, 0.4f, 1.0f);
const Color MATTRESS(0.55f, 0.6f, 0.72f, 1.0f);
const Color SHEET(0.78f, 0.76f, 0.7f, 1.0f);
const Color CURTAIN(0.42f, 0.12f, 0.12f, 1.0f);
const Color BUILDING(0.05f, 0.055f, 0.07f, 1.0f);
const Color LIT_WINDOW(1.0f, 0.78f, 0.45f, 1.0f);
const Color LANTERN(1.0f, 0.45f, 0.12f, 1.0f);

}  // namespace

void Prologue::_solid(vec3 size, vec3 centre, Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

eng::Node3D* Prologue::_can(vec3 pos) {
    eng::Node3D* can = Build::pepsi(this, pos);
    // Without the can's model a red can stands in.
    if (can && can->child_count() == 0)
        Build::cyl(can, 0.033f, 0.122f, {0.0f, 0.061f, 0.0f}, Color(0.12f, 0.22f, 0.62f, 1.0f), 12);
    return can;
}

void Prologue::_build_shell() {
    // The floor and the ceiling slab; the ceiling has a collider as well,
    // because after the turn it is the floor the player stands on.
    _floor = Build::box(this, {2 * ROOM_X, 0.1f, 2 * ROOM_Z}, {0.0f, -0.05f, 0.0f}, FLOOR_TILE);
    Build::collider(this, {2 * ROOM_X, 0.1f, 2 * ROOM_Z}, {0.0f, -0.05f, 0.0f});
    for (float x = -ROOM_X + 0.6f; x < ROOM_X; x += 0.6f)
        Build::box(this, {0.01f, 0.002f, 2 * ROOM_Z}, {x, 0.001f, 0.0f}, FLOOR_TILE.darkened(0.25f));
    _ceiling = Build::box(this, {2 * ROOM_X, 0.1f, 2 * ROOM_Z}, {0.0f, WALL_H + 0.05f, 0.0f}, CEILING);
    Build::collider(this, {2 * ROOM_X, 0.1f, 2 * ROOM_Z}, {0.0f, WALL_H + 0.05f, 0.0f});
    // East and west walls.
    for (float s : {-1.0f, 1.0f}) _solid({0.1f, WALL_H, 2 * ROOM_Z}, {s * ROOM_X, WALL_H * 0.5f, 0.0f}, WALL);
    // A skirting line low on every wall.
    for (float s : {-1.0f, 1.0f})
        Build::box(this, {0.02f, 0.12f, 2 * ROOM_Z}, {s * (ROOM_X - 0.06f), 0.06f, 0.0f}, WALL.darkened(0.4f));
}

void Prologue::_build_window_and_outside() {
    const float z = -ROOM_Z;
    // The wall around the opening (x −0.8..0.8, y 1.0..2.4).
    _solid({2.9f, WALL_H, 0.1f}, {-2.25f, WALL_H * 0.5f, z}, WALL);
    _solid({2.9f, WALL_H, 0.1f}, {2.25f, WALL_H * 0.5f, z}, WALL);
    _solid({1.6f, 1.0f, 0.1f}, {0.0f, 0.5f, z}, WALL);
    _solid({1.6f, WALL_H - 2.4f, 0.1f}, {0.0f, 2.4f + (WALL_H - 2.4f) * 0.5f, z}, WALL);
    // Frame, sill, bars, curtains, faint glass.
    Build::box(this, {1.72f, 0.08f, 0.16f}, {0.0f, 2.42f, z + 0.02f}, FRAME);
    Build::box(this, {1.8f, 0.06f, 0.3f}, {0.0f, 1.0f, z + 0.08f}, FRAME.lightened(0.1f));
    for (float s : {-1.0f, 1.0f}) Build::box(this, {0.08f, 1.44f, 0.16f}, {s * 0.82f, 1.7f, z + 0.02f}, FRAME);
    for (float x = -0.6f; x <= 0.61f; x += 0.3f) Build::cyl(this, 0.012f, 1.4f, {x, 1.7f, z - 0.03f}, METAL, 6);
    for (float s : {-1.0f, 1.0f}) Build::box(this, {0.45f, 1.9f, 0.06f}, {s * 1.1f, 1.85f, z + 0.14f}, CURTAIN);
    Build::box(this, {1.6f, 1.4f, 0.01f}, {0.0f, 1.7f, z - 0.01f}, Color(0.55f, 0.65f, 0.75f, 0.12f), true);

    // The night outside: dark blocks of the campus with a few lit windows.
    eng::Rng rng(606);
    for (int i = 0; i < 7; ++i) {
        const float bx = -14.0f + 4.6f * float(i) + float(rng.randf_range(-0.8, 0.8));
        const float bz = -11.0f - float(rng.randf_range(0.0, 15.0));
        const float h = float(rng.randf_range(8.0, 20.0));
        Build::box(this, {3.6f, h, 3.0f}, {bx, h * 0.5f - 4.0f, bz}, BUILDING, true);
        for (int w = 0; w < 5; ++w) {
            if (rng.randf() > 0.45) continue;
            const float wx = bx + float(rng.randf_range(-1.4, 1.4));
            const float wy = float(rng.randf_range(-2.0, h - 5.0));
            Build::box(this, {0.5f, 0.6f, 0.02f}, {wx, wy, bz + 1.52f}, LIT_WINDOW, true, 0.6);
        }
    }
    Build::rain(this, {5.0f, 5.0f, 2.5f}, {0.0f, 3.0f, z - 1.8f}, 220);
    // The lantern: an orange glowing ball with a halo and its own light.
    auto* lantern = make_child<eng::Node3D>("Lantern");
    lantern->set_position(LANTERN_AT);
    Build::sphere(lantern, 0.22f, vec3(0.0f), LANTERN, 3.0);
    Build::sphere(lantern, 0.42f, vec3(0.0f), Color(1.0f, 0.5f, 0.15f, 0.18f), 1.5);
    Build::cyl(lantern, 0.01f, 1.2f, {0.0f, 0.8f, 0.0f}, Color(0.1f, 0.08f, 0.06f, 1.0f), 4);
    Build::light(lantern, vec3(0.0f), Color(1.0f, 0.52f, 0.2f, 1.0f), 1.6f, 20.0f);
    _lantern = lantern;
}

void Prologue::_build_door_wall() {
    const float z = ROOM_Z;
    // Wall pieces around the opening (x 0.1..1.3, up to 2.2); a collider closes it.
    _solid({3.8f, WALL_H, 0.1f}, {-1.8f, WALL_H * 0.5f, z}, WALL);
    _solid({2.4f, WALL_H, 0.1f}, {2.5f, WALL_H * 0.5f, z}, WALL);
    _solid({1.2f, WALL_H - 2.2f, 0.1f}, {0.7f, 2.2f + (WALL_H - 2.2f) * 0.5f, z}, WALL);
    Build::collider(this, {1.2f, 2.2f, 0.1f}, {0.7f, 1.1f, z});
    // The door leaf on its hinge, with its plate on the room side.
    _door_hinge = make_child<eng::Node3D>("DoorHinge");
    _door_hinge->set_position({0.1f, 0.0f, z - 0.05f});
    Build::wood(_door_hinge, {1.18f, 2.18f, 0.05f}, {0.6f, 1.09f, 0.0f}, Color(0.72f, 0.55f, 0.4f, 1.0f));
    Build::box(_door_hinge, {0.16f, 0.04f, 0.06f}, {1.02f, 1.0f, -0.05f}, METAL);
    Build::box(_door_hinge, {0.3f, 0.14f, 0.01f}, {0.6f, 1.72f, -0.03f}, UIStyle::PAPER_DARK);
    // Printed on paper: ink with no outline (a dark outline would smear it into a blot).
    Build::label3d(_door_hinge, "606", {0.6f, 1.72f, -0.04f}, 40, Color(0.12f, 0.1f, 0.09f, 1.0f), 180.0)->outline_size = 0;
    Build::light(this, {0.7f, 2.55f, z - 0.4f}, Color(1.0f, 0.78f, 0.5f, 1.0f), 0.35f, 4.0f);
    // The clock high on the wall left of the door shows the night's own time.
    Build::box(this, {0.56f, 0.22f, 0.04f}, {-1.2f, 2.6f, z - 0.07f}, Color(0.06f, 0.05f, 0.05f, 1.0f));
    const GameState* gs = GameState::get();
    _clock = Build::label3d(this, gs ? gs->clock_text() : "23:59", {-1.2f, 2.6f, z - 0.1f}, 44,
                            Color(0.95f, 0.18f, 0.16f, 1.0f), 180.0);
    // The two notices, printed on paper like the plate.
    Build::box(this, {0.02f, 0.7f, 0.9f}, {ROOM_X - 0.06f, 1.75f, -0.9f}, Color(0.86f, 0.82f, 0.72f, 1.0f));
    Build::label3d(this, "台风红色预警\n请勿外出", {ROOM_X - 0.08f, 1.75f, -0.9f}, 34, UIStyle::BLOOD, -90.0)
        ->outline_size = 0;
    Build::box(this, {0.02f, 0.4f, 0.9f}, {-ROOM_X + 0.06f, 1.8f, 0.4f}, Color(0.86f, 0.82f, 0.72f, 1.0f));
    Build::label3d(this, "禁止夜不归宿", {-ROOM_X + 0.08f, 1.8f, 0.4f}, 30, Color(0.15f, 0.13f, 0.12f, 1.0f), 90.0)
        ->outline_size = 0;
}

void Prologue::_build_furniture() {
    // East: two bunk beds, each blocking 1.0 × 1.95 × 2.1.
    for (float z : {-2.7f, 0.5f}) {
        Build::collider(this, {1.0f, 1.95f, 2.1f}, {2.95f, 0.975f, z});
        for (float dx : {-0.45f, 0.45f})
            for (float dz : {-1.0f, 1.0f}) Build::box(this, {0.05f, 1.95f, 0.05f}, {2.95f + dx, 0.975f, z + dz}, METAL);
        for (float y : {0.42f, 1.55f}) {
            Build::box(this, {0.95f, 0.06f, 2.05f}, {2.95f, y, z}, METAL.darkened(0.3f));
            Build::box(this, {0.9f, 0.12f, 1.95f}, {2.95f, y + 0.09f, z}, MATTRESS);
            Build::box(this, {0.5f, 0.08f, 0.3f}, {2.95f, y + 0.19f, z - 0.8f}, SHEET);
        }
    }
    // Crates on the floor by the door.
    _solid({0.5f, 0.4f, 0.5f}, {2.9f, 0.2f, 2.6f}, Color(0.45f, 0.34f, 0.22f, 1.0f));
    _solid({0.42f, 0.3f, 0.42f}, {2.85f, 0.55f, 2.55f}, Color(0.5f, 0.38f, 0.25f, 1.0f));
    // West: the low bed Zeng Liang sits on, and the wardrobe.
    Build::collider(this, {1.3f, 0.7f, 2.1f}, {-2.95f, 0.35f, -2.5f});
    Build::box(this, {1.3f, 0.45f, 2.1f}, {-2.95f, 0.225f, -2.5f}, FRAME.lightened(0.15f));
    Build::box(this, {1.25f, 0.25f, 2.0f}, {-2.95f, 0.575f, -2.5f}, MATTRESS.darkened(0.15f));
    _solid({0.9f, 2.2f, 1.3f}, {-3.2f, 1.1f, 1.7f}, Color(0.5f, 0.38f, 0.26f, 1.0f));
    Build::box(this, {0.02f, 2.0f, 0.02f}, {-2.74f, 1.1f, 1.7f}, FRAME);
    // The table (top at 0.8) and its two stools.
    Build::wood(this, {2.0f, 0.05f, 1.15f}, {0.0f, 0.775f, 0.55f});
    for (float dx : {-0.9f, 0.9f})
        for (float dz : {-0.5f, 0.5f}) Build::box(this, {0.05f, 0.75f, 0.05f}, {dx, 0.375f, 0.55f + dz}, FRAME);
    Build::collider(this, {2.0f, 0.8f, 1.15f}, {0.0f, 0.4f, 0.55f});
    for (float x : {-0.75f, 0.55f}) {
        Build::cyl(this, 0.18f, 0.42f, {x, 0.21f, 1.45f}, Color(0.3f, 0.24f, 0.18f, 1.0f), 12);
        Build::collider(this, {0.36f, 0.42f, 0.36f}, {x, 0.21f, 1.45f});
    }
}

void Prologue::_build_table_things() {
    const float top = 0.8f;
    // Five playing cards laid out flat; without the card model, white cards stand in.
    // The cards' point sits at the spread's near edge, on Panzi's side of
    // the table: seen from above, the nearest thing there to a player at
    // the table's long side (the torch, the phone and the cans lie nearer
    // the other sides).
    _cards = make_child<eng::Node3D>("Cards");
    _cards->set_position({0.1f, 0.85f, 0.3f});
    if (Build::scatter_cards(this, {0.0f, top, 0.55f}, {0.38f, 0.2f}, 2019, 5).empty()) {
        eng::Rng rng(2019);
        for (int i = 0; i < 5; ++i) {
            const vec3 p(float(rng.randf_range(-0.38, 0.38)), top + 0.003f + 0.001f * float(i),
                         0.55f + float(rng.randf_range(-0.2, 0.2)));
            Build::box(this, {0.063f, 0.002f, 0.088f}, p, Color(0.93f, 0.92f, 0.88f, 1.0f), false, 0.0,
                       rng.randf_range(0.0, 180.0));
        }
    }
    // What the table says in the flat view alone.
    eng::Label3D* carved = Vision::hidden_text(this, "第五十四张，在背面", {0.0f, top + 0.01f, 0.28f}, 26);
    carved->set_rotation(vec3(glm::radians(-90.0f), 0.0f, 0.0f));
    carved->pixel_size = 0.005f;
    // Cup, books, laptop.
    Build::cyl(this, 0.04f, 0.1f, {-0.55f, top + 0.05f, 0.3f}, Color(0.75f, 0.12f, 0.12f, 1.0f), 10);
    Build::box(this, {0.22f, 0.04f, 0.3f}, {0.72f, top + 0.02f, 0.3f}, Color(0.2f, 0.3f, 0.5f, 1.0f), false, 0.0, 12.0);
    Build::box(this, {0.2f, 0.03f, 0.28f}, {0.7f, top + 0.055f, 0.32f}, Color(0.55f, 0.2f, 0.16f, 1.0f), false, 0.0, -8.0);
    eng::Node3D* laptop = Build::laptop(this, {-0.62f, top, 0.72f}, 160.0);
    if (laptop && laptop->child_count() == 0) {
        Build::box(laptop, {0.34f, 0.02f, 0.24f}, {0.0f, 0.01f, 0.0f}, Color(0.12f, 0.12f, 0.14f, 1.0f));
        Build::box(laptop, {0.34f, 0.22f, 0.01f}, {0.0f, 0.12f, -0.12f}, Color(0.35f, 0.45f, 0.6f, 1.0f), true, 0.4);
    }
    Build::light(this, {-0.62f, top + 0.3f, 0.6f}, Color(0.55f, 0.7f, 1.0f, 1.0f), 0.25f, 2.0f);
    // The phone with its dim screen.
    _phone = make_child<eng::Node3D>("Phone");
    _phone->set_position({-0.1f, top, 1.02f});
    Build::box(_phone, {0.075f, 0.008f, 0.155f}, {0.0f, 0.004f, 0.0f}, Color(0.08f, 0.08f, 0.1f, 1.0f));
    Build::box(_phone, {0.066f, 0.002f, 0.142f}, {0.0f, 0.009f, 0.0f}, Color(0.55f, 0.75f, 0.95f, 1.0f), true, 0.7);
    Build::light(this, {-0.1f, top + 0.15f, 1.02f}, Color(0.6f, 0.78f, 1.0f, 1.0f), 0.2f, 1.5f);
    // The torch lying along x: a grey body, a glowing lens, a tiny light.
    _torch = make_child<eng::Node3D>("Torch");
    _torch->set_position({0.42f, 0.806f, 0.62f});
    auto* body = Build::cyl(_torch, 0.022f, 0.2f, {0.0f, 0.0f, 0.0f}, Color(0.45f, 0.46f, 0.48f, 1.0f), 10);
    body->set_rotation(vec3(0.0f, 0.0f, glm::half_pi<float>()));
    Build::sphere(_torch, 0.02f, {0.1f, 0.0f, 0.0f}, Color(1.0f, 0.95f, 0.75f, 1.0f), 2.0);
    Build::light(_torch, {0.14f, 0.02f, 0.0f}, Color(1.0f, 0.92f, 0.7f, 1.0f), 0.15f, 0.8f);
    // Two cans to take, two to look at.
    for (vec3 p : {vec3(0.72f, top, 0.88f), vec3(-0.75f, 0.42f, 1.45f)}) {
        _cans.push_back(_can(p));
        auto* anchor = make_child<eng::Node3D>("ColaAnchor");
        anchor->set_position(p + vec3(0.0f, 0.16f, 0.0f));
        _colas.push_back(anchor);
    }
    _can({1.6f, 0.0f, 2.2f});
    _can({0.5f, 1.03f, -ROOM_Z + 0.08f});
    // The ceiling tube and the lights of the room.
    _tube = Build::box(this, {1.2f, 0.05f, 0.1f}, {0.0f, WALL_H - 0.04f, 0.4f}, Color(1.0f, 0.96f, 0.85f, 1.0f), true,
                       1.2);
    _room_light = Build::light(this, {0.0f, 2.8f, 0.5f}, Color(1.0f, 0.9f, 0.72f, 1.0f), float(ROOM_LIGHT), 12.0f, true);
    Build::light(this, {0.8f, 2.2f, 3.2f}, Color(1.0f, 0.85f, 0.65f, 1.0f), 0.35f, 6.0f);
    _window_light = Build::light(this, {0.0f, 2.2f, -3.5f}, Color(0.6f, 0.72f, 0.95f, 1.0f), 0.65f, 7.0f);
}

void Prologue::_build_figures() {
    const std::string people = Build::PEOPLE_DIR;
    // Panzi by the table, Zeng Liang sitting on the low bed.
    _panzi = Build::human(this, {-0.65f, 0.0f, -0.05f}, people + "student_new/scene.gltf", 1.72f, Degrees(0));
    _zeng = Build::seated_person(this, {-2.58f, 0.24f, -2.5f}, people + "sitting_boy/scene.gltf", 1.7f, Degrees(90));
    // Pan Bowen's voice comes from the window; he himself is not seen.
    _pan_bowen = Build::human(this, {1.9f, 0.0f, -2.7f}, people + "rodezaza2/scene.gltf", 1.74f, Degrees(0));
    if (_pan_bowen) _pan_bowen->hide();
    // Each turns to the player on his own lines; Pan Bowen's come from where he stands unseen.
    add_voice("panzi", _panzi);
    add_voice("zengliang", _zeng);
    add_voice("rodezaza", _pan_bowen);
}

void Prologue::_register_interactables() {
    register_interact(_phone, "手机／学校通知", [this] { _on_phone(); }, {.dist = 2.4, .height = 1.0});
    register_interact(_cards, "桌上的扑克牌", [this] { _on_cards(); }, {.dist = 2.9, .height = 0.9});
    const GameState* gs = GameState::get();
    if (!(gs && gs->has_torch))
        register_interact(_torch, "桌上的手电", [this] { _on_torch(); },
                          {.dist = 2.4, .height = 0.02, .prio = 1.5, .pickup = true});
    register_interact(_window_light, "被雨敲打的窗", [this] { _on_window(); }, {.dist = 3.2, .height = 0.0});
    register_interact(_door_hinge, "宿舍门", [this] { _on_door(); }, {.dist = 3.2, .height = 1.1});
    register_interact(_panzi, "潘子", [this] { _on_panzi(); }, {.dist = 3.0, .height = 1.1, .talk = true});
    register_interact(_zeng, "曾亮", [this] { _on_zeng(); }, {.dist = 3.0, .height = 1.1, .talk = true});
    for (int i = 0; i < int(_colas.size()); ++i)
        register_interact(_colas[size_t(i)], "百事可乐", [this, i] { _on_cola(i); },
                          {.dist = 2.2, .height = 0.0, .prio = 1.5, .pickup = true});
}
