/*
 * Sets up a shooting range with three scoring boards and an ammo box, and handles the weapon
 * buttons. build_scene() places the targets, spawns the player, adjusts the shared GameState and
 * then hooks the HUD signals to the toggle, shoot and reload methods. A shot is one ray from the
 * camera, whose collider is compared with the ones _target() stored in _boards. The same index
 * links a board to its counter label and its hit count. Methods that change weapon or ammo finish
 * with _show_ammo() to keep the HUD in step.
 */
#include "scenes/dev/WeaponYard.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/StaticBody3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"

namespace {
const eng::Color GROUND(0.3f, 0.28f, 0.25f, 1.0f);
const eng::Color WALL(0.38f, 0.38f, 0.4f, 1.0f);
const eng::Color SANDBAG(0.52f, 0.45f, 0.32f, 1.0f);
const eng::Color BOARD(0.78f, 0.72f, 0.58f, 1.0f);
const eng::Color RING(0.62f, 0.1f, 0.08f, 1.0f);
const eng::Color POST(0.32f, 0.22f, 0.14f, 1.0f);
const eng::Color CRATE(0.3f, 0.36f, 0.24f, 1.0f);

// Without a HUD the message is dropped, so callers need no check of their own.
void say(const std::string& text, eng::Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}
}  // namespace

WeaponYard::WeaponYard() : WorldBase("WeaponYard", PATH) {}

void WeaponYard::_solid(glm::vec3 size, glm::vec3 centre, eng::Color color) {
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

// i picks the slot in _boards and _counters, so it must be 0 to 2 and differ for each target.
void WeaponYard::_target(int i, glm::vec3 foot) {
    // Two posts, the board between them with its rings, and a counter above.
    for (const float side : {-0.55f, 0.55f}) Build::box(this, {0.08f, 2.1f, 0.08f}, foot + glm::vec3(side, 1.05f, -0.06f), POST);
    const glm::vec3 middle = foot + glm::vec3(0.0f, 1.5f, 0.0f);
    Build::box(this, {1.2f, 1.2f, 0.06f}, middle, BOARD);
    // The rings: flat discs stood up to face the range, the bull's-eye in front.
    const float radii[] = {0.4f, 0.28f, 0.12f};
    for (int r = 0; r < 3; ++r) {
        // The board's front face is 0.03 ahead of its middle. The discs sit at 0.035, 0.039 and
        // 0.043, each smaller one further forward, so a larger disc does not cover it. The middle
        // disc takes the board's colour, which leaves a red ring around a red centre.
        eng::MeshInstance3D* ring = Build::cyl(this, radii[r], 0.01f, middle + glm::vec3(0.0f, 0.0f, 0.035f + 0.004f * float(r)),
                                               r == 1 ? BOARD : RING, 24);
        ring->set_rotation_degrees({90.0f, 0.0f, 0.0f});
    }
    // This pointer is what shoot() compares with the ray's collider; the posts and rings get no
    // collider here.
    _boards[size_t(i)] = Build::collider(this, {1.2f, 1.2f, 0.1f}, middle);
    _counters[size_t(i)] = Build::label3d(this, "命中 0", middle + glm::vec3(0.0f, 0.9f, 0.0f), 56, hud_palette::GOLD);
}

void WeaponYard::_ammo_box(glm::vec3 pos) {
    eng::Node3D* box = Build::box(this, {0.42f, 0.26f, 0.3f}, pos + glm::vec3(0.0f, 0.13f, 0.0f), CRATE);
    // A child of the box, placed relative to it, so it disappears when the box is freed.
    Build::box(box, {0.44f, 0.04f, 0.05f}, {0.0f, 0.1f, 0.0f}, SANDBAG);
    // The callback keeps a weak handle, so running it after the box has gone does not touch a dead
    // node.
    eng::Weak<eng::Node3D> weak(box);
    register_interact(
        box, "地上的弹药箱",
        [this, weak] {
            // Leaves the box in place when there is nobody to take the rounds.
            if (!player) return;
            player->add_ammo(AMMO_BOX_ROUNDS);
            AudioDirector::sfx("pickup", -4.0, 0.9);
            // Read after add_ammo(), so the message gives the new reserve.
            say(eng::format("捡起一箱子弹。备弹 %d 发。", player->gun_reserve), hud_palette::GOLD);
            _show_ammo();
            if (HUD* hud = HUD::get()) hud->refresh_items();
            if (eng::Node3D* b = weak.get()) b->queue_free();
        },
        {.dist = 2.3, .height = 0.0, .prio = 1.5, .pickup = true});
}

void WeaponYard::build_scene() {
    const float s = 2.0f * HALF;
    _solid({s, 0.2f, s}, {0.0f, -0.1f, 0.0f}, GROUND);
    _solid({s, 3.4f, 0.3f}, {0.0f, 1.7f, -HALF}, WALL);
    _solid({s, 3.4f, 0.3f}, {0.0f, 1.7f, HALF}, WALL);
    _solid({0.3f, 3.4f, s}, {-HALF, 1.7f, 0.0f}, WALL);
    _solid({0.3f, 3.4f, s}, {HALF, 1.7f, 0.0f}, WALL);
    // A sandbag berm behind the boards catches what misses.
    _solid({14.0f, 1.1f, 1.2f}, {0.0f, 0.55f, -HALF + 1.0f}, SANDBAG);
    for (int i = 0; i < 3; ++i) _target(i, TARGETS[size_t(i)]);
    // The wall is 0.3 thick, so its inner face is at -HALF + 0.15 and the words float 0.05 in
    // front of it.
    Build::label3d(this, "靶场", {0.0f, 2.9f, -HALF + 0.2f}, 96, hud_palette::PAPER);

    for (const glm::vec3 p : {glm::vec3(0, 3.2f, 4), glm::vec3(-4, 3.2f, -3), glm::vec3(4, 3.2f, -8)})
        Build::light(this, p, eng::Color(0.95f, 0.92f, 0.85f, 1.0f), 2.4f, 12.0f);

    spawn_player(SPAWN, 0.0);
    add_cola(COLA, Degrees(0.4));
    _ammo_box(AMMO_BOX);

    if (GameState* gs = GameState::get()) {
        gs->penalty_enabled = false;
        gs->carried_knife = true;
        gs->has_torch = true;
        // Only raises the count: 0 becomes 2, while 5 stays 5.
        if (gs->colas < 2) gs->colas = 2;
        gs->selected_weapon = gs->rifle_id;
    }
    if (player) player->gun_enabled = true;
    if (HUD* hud = HUD::get()) {
        hook_hud(hud->gun_pressed, [this] { toggle_gun(); });
        hook_hud(hud->knife_pressed, [this] { toggle_knife(); });
        hook_hud(hud->fire_pressed, [this] { shoot(); });
        hook_hud(hud->reload_pressed, [this] { reload(); });
        hud->set_actions(_current_actions());
        // Comes after the GameState changes above, so the refresh can take in the knife, torch and
        // colas.
        hud->refresh_items();
    }
}

eng::Array WeaponYard::_current_actions() const {
    return eng::Array{eng::Variant("interact"), eng::Variant("fire"), eng::Variant("reload"),
                      eng::Variant("flashlight")};
}

void WeaponYard::_show_ammo() {
    if (HUD* hud = HUD::get(); hud && player) hud->set_ammo(player->gun_ammo, player->gun_reserve);
}

void WeaponYard::toggle_gun() {
    if (!player) return;
    player->show_gun(!player->is_gun_out());
    _show_ammo();
}

void WeaponYard::toggle_knife() {
    if (!player) return;
    const GameState* gs = GameState::get();
    const bool knife = player->gun_weapon.get_text("id") == "knife";
    // The knife gives way to the rifle and anything else gives way to the knife. Without a
    // GameState the rifle id falls back to a fixed one.
    player->equip_weapon(knife ? (gs ? gs->rifle_id : std::string("m4a1")) : std::string("knife"));
    _show_ammo();
}

// Returns true when the weapon fired or swung, whether or not it hit a board.
bool WeaponYard::shoot() {
    if (!player || !player->camera) return false;
    const GameState* gs = GameState::get();
    if (gs && gs->is_2d) return false;
    const bool melee = player->is_melee();
    if (!player->fire()) {
        // The hint is for an empty gun in hand only; a refusal during a reload or with a melee
        // weapon stays silent.
        if (!melee && player->is_gun_out() && player->gun_ammo <= 0 && !player->is_reloading())
            say("弹匣空了，按「换弹」。", hud_palette::PAPER_DIM);
        return false;
    }
    // The shot's line: from the camera along the view, as far as the weapon reaches.
    const glm::vec3 from = player->camera->global_position();
    // Column 2 of the transform is the camera's own z axis, and the camera looks along its
    // negative.
    const glm::vec3 dir = -glm::vec3(player->camera->global_transform()[2]);
    const glm::vec3 to = from + glm::normalize(dir) * float(player->gun_range);
    const eng::PhysicsSpace* space = player->space();
    const eng::PhysicsSpace::RayResult r =
        space ? space->ray(from, to, eng::collision_layer::ALL, {player}) : eng::PhysicsSpace::RayResult{};
    // The tracer ends at the point struck, or at full range when nothing was.
    if (!melee) player->spawn_tracer(r.hit ? r.position : to);
    bool scored = false;
    for (int i = 0; i < 3 && r.hit; ++i) {
        // The ray reports one collider, so a shot scores on one board at most.
        if (r.collider != _boards[size_t(i)]) continue;
        ++hits[size_t(i)];
        _counters[size_t(i)]->text = eng::format("命中 %d", hits[size_t(i)]);
        AudioDirector::sfx("click", -4.0, melee ? 0.6 : 0.8);
        scored = true;
    }
    // Anything but a board counts as a miss, including the berm, the walls and a knife swing
    // through empty air.
    if (!scored) ++misses;
    _show_ammo();
    return true;
}

void WeaponYard::reload() {
    if (!player) return;
    // The message appears only when the player accepts the reload; the ammo display is refreshed
    // either way.
    if (player->reload()) say("换弹……", hud_palette::PAPER_DIM);
    _show_ammo();
}
