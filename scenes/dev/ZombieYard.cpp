/*
 * Builds a walled arena and fills it with waves of zombies placed on a circle round the player.
 * process() drops the zombies that are gone, counts the active ones and sends the next wave when
 * none are left; the sign by the stage calls the same send_wave(). The scene tree owns each zombie
 * and _zombies only watches them through weak handles, so a handle must be checked before it is
 * used. Leaving the tree takes back the HUD's map and wave display and the free mode.
 */
#include "scenes/dev/ZombieYard.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/scene3d/Label3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"

namespace {
const eng::Color GROUND(0.27f, 0.25f, 0.22f, 1.0f);
const eng::Color WALL(0.36f, 0.36f, 0.38f, 1.0f);
const eng::Color CRATE(0.45f, 0.33f, 0.2f, 1.0f);
const eng::Color STAGE(0.3f, 0.3f, 0.33f, 1.0f);
}  // namespace

ZombieYard::ZombieYard() : WorldBase("ZombieYard", PATH) {}

void ZombieYard::_solid(glm::vec3 size, glm::vec3 centre, eng::Color color) {
    // The picture and the collider take the same size and centre. The centre is the middle of the
    // box, so the 0.2 m thick ground sits at y -0.1 to put its top at 0.
    Build::box(this, size, centre, color);
    Build::collider(this, size, centre);
}

void ZombieYard::build_scene() {
    const float s = 2.0f * HALF;
    _solid({s, 0.2f, s}, {0.0f, -0.1f, 0.0f}, GROUND);
    _solid({s, 3.2f, 0.3f}, {0.0f, 1.6f, -HALF}, WALL);
    _solid({s, 3.2f, 0.3f}, {0.0f, 1.6f, HALF}, WALL);
    _solid({0.3f, 3.2f, s}, {-HALF, 1.6f, 0.0f}, WALL);
    _solid({0.3f, 3.2f, s}, {HALF, 1.6f, 0.0f}, WALL);
    // Crates to break the lines, and a low stage the dead step onto.
    for (const glm::vec3 c : {glm::vec3(-6, 0, -4), glm::vec3(5, 0, -7), glm::vec3(8, 0, 5), glm::vec3(-9, 0, 7)})
        _solid({1.4f, 1.2f, 1.4f}, c + glm::vec3(0.0f, 0.6f, 0.0f), CRATE);
    _solid({6.0f, 0.4f, 3.0f}, {0.0f, 0.2f, -10.0f}, STAGE);
    // The stage's front face is at z -8.5, so the sign hangs 0.05 m in front of it.
    eng::Node3D* sign = Build::label3d(this, "下一波", {0.0f, 1.4f, -8.45f}, 64, hud_palette::BLOOD);
    register_interact(sign, "叫下一波", [this] { send_wave(); }, {.dist = 3.5, .height = 0.0});

    // Floodlights on poles over the middle, and coloured ones in two corners.
    for (const glm::vec3 p : {glm::vec3(0, 3.4f, 2), glm::vec3(-7, 3.4f, -2), glm::vec3(7, 3.4f, -2), glm::vec3(0, 3.4f, -8)})
        Build::light(this, p, eng::Color(0.95f, 0.92f, 0.85f, 1.0f), 2.6f, 12.0f);
    Build::light(this, {-8.0f, 4.0f, -8.0f}, eng::Color(1.0f, 0.6f, 0.4f, 1.0f), 1.8f, 14.0f);
    Build::light(this, {8.0f, 4.0f, 8.0f}, eng::Color(0.6f, 1.0f, 0.6f, 1.0f), 1.6f, 14.0f);

    spawn_player(SPAWN, 0.0);
    net_place_spawn(SPAWN);
    if (GameState* gs = GameState::get()) {
        gs->penalty_enabled = false;
        gs->free_mode = true;
    }
    if (HUD* hud = HUD::get()) {
        hud->set_actions(_current_actions());
        // The minimap takes the doorplate widget's place; there is no doorplate here.
        hud->set_timer_visible(false);
        hud->show_free_map(true);
    }
}

Zombie* ZombieYard::spawn_zombie(glm::vec3 at, bool tv_man, bool low_detail) {
    auto z = std::make_unique<Zombie>();
    // Kind and detail are set before add_child, so they are in place when the zombie enters the
    // tree.
    z->variant = tv_man ? Zombie::VARIANT_TVMAN : Zombie::VARIANT_ZOMBIE;
    z->low_detail = low_detail;
    Zombie* made = add_child(std::move(z));
    // The roaming area stops 0.5 m short of the walls' middle lines: from -14.5 to 14.5 on both
    // axes.
    made->setup(player, at, eng::Rect2(-HALF + 0.5f, -HALF + 0.5f, 2.0f * HALF - 1.0f, 2.0f * HALF - 1.0f));
    made->died.connect(this, [this] { ++kills; });
    _zombies.emplace_back(made);
    return made;
}

// Without a player nothing is sent and the wave number does not move. The zombies stand at even
// angles round the player, and each wave turns the circle by a further 0.7 rad.
std::vector<Zombie*> ZombieYard::send_wave(int count) {
    std::vector<Zombie*> out;
    if (!player) return out;
    ++waves_sent;
    const glm::vec3 c = player->global_position();
    const double start = double(waves_sent) * 0.7;
    for (int i = 0; i < count; ++i) {
        const double a = start + glm::two_pi<double>() * double(i) / double(std::max(1, count));
        glm::vec3 at = c + RING * glm::vec3(float(std::cos(a)), 0.0f, float(std::sin(a)));
        // Near a wall the circle is cut off, so a zombie can start closer than RING. For the first
        // wave with the player at SPAWN, zombie 1 would stand at z 14.8 and is moved to 14.
        at.x = std::clamp(at.x, -HALF + 1.0f, HALF - 1.0f);
        at.z = std::clamp(at.z, -HALF + 1.0f, HALF - 1.0f);
        at.y = 0.0f;
        out.push_back(spawn_zombie(at, i % 3 == 2));
    }
    if (HUD* hud = HUD::get()) {
        hud->notify("第 " + std::to_string(waves_sent) + " 波来了。", hud_palette::BLOOD);
        hud->set_wave_visible(true);
        hud->set_wave_info(waves_sent, 0, count);
    }
    return out;
}

void ZombieYard::process(double dt) {
    WorldBase::process(dt);
    // Gone zombies must be erased first, because the loop below uses the handles without checking
    // them.
    std::erase_if(_zombies, [](const eng::Weak<Zombie>& z) { return !z.get(); });
    int alive = 0;
    for (const eng::Weak<Zombie>& z : _zombies)
        if (z->active) ++alive;
    // With no zombies at all the count is 0 too, so the first wave also comes from here.
    if (auto_waves && alive == 0 && player) send_wave();
}

std::vector<HudWorld::ZombieMark> ZombieYard::zombie_marks() const {
    std::vector<ZombieMark> out;
    // This can be asked before process() has tidied the list, so each handle is checked again.
    for (const eng::Weak<Zombie>& w : _zombies)
        if (const Zombie* z = w.get()) out.push_back({z->global_position(), z->active, z->hp});
    return out;
}

void ZombieYard::exit_tree() {
    if (HUD* hud = HUD::get()) {
        hud->show_free_map(false);
        hud->set_wave_visible(false);
    }
    if (GameState* gs = GameState::get()) gs->free_mode = false;
    WorldBase::exit_tree();
}
