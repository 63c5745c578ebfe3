#include "app/dev/WeaponShots.h"

#include "engine/core/SceneTree.h"
#include "scenes/dev/WeaponYard.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"

namespace {

bool is_one_of(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

bool WeaponShots::known(const std::string& name) {
    return is_one_of(name, {"weapon_rifle", "weapon_fire", "weapon_reload", "weapon_knife", "weapon_knife_blow",
                            "weapon_fists", "weapon_punch", "weapon_drink", "weapon_held", "weapon_rules",
                            "weapon_pickup"});
}

void WeaponShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    auto* yard = tree.root()->find_child_of_type<WeaponYard>();
    if (!yard || !yard->player) return;
    FPSPlayer* p = yard->player;
    HUD* hud = HUD::get();
    GameState* gs = GameState::get();
    const int start = capture_frame - 75;  // a second and a quarter before the capture
    const glm::vec3 board = WeaponYard::TARGETS[0] + glm::vec3(0.0f, 1.5f, 0.0f);

    if (frame == start) {
        if (name == "weapon_pickup") {
            // Between the cola and the ammunition box, looking down at them.
            p->respawn({0.0f, 0.0f, 7.5f});
            p->aim_at((WeaponYard::COLA + WeaponYard::AMMO_BOX) * 0.5f);
        } else if (name == "weapon_punch" || name == "weapon_knife_blow") {
            // Close enough to reach the board.
            p->respawn(WeaponYard::TARGETS[0] + glm::vec3(0.3f, 0.0f, 1.3f));
            p->aim_at(board);
        } else {
            p->aim_at(board);
        }
        if (name == "weapon_held" && gs && hud) {
            // Things in the pockets: the bar hands the map to the free hand first.
            gs->set_flag("corridor_map", true);
            gs->set_flag("corridor_plate", true);
            hud->refresh_items();
        }
        if (name == "weapon_rules" && gs && hud) {
            // Only rule cards in the pockets: the rule book is what the free hand holds.
            gs->has_torch = false;
            gs->add_rule("classroom_rule");
            hud->refresh_items();
        }
    }
    // The weapons: the knife swapped in, or the rifle drawn.
    if (is_one_of(name, {"weapon_knife", "weapon_knife_blow"}) && frame == start) p->equip_weapon("knife");
    if (is_one_of(name, {"weapon_rifle", "weapon_fire", "weapon_reload", "weapon_fists", "weapon_punch"}) &&
        frame == start)
        p->show_gun(true);
    // The fists come out when the weapon goes away again.
    if (is_one_of(name, {"weapon_fists", "weapon_punch"}) && frame == start + 8) p->show_gun(false);

    if (name == "weapon_fire" && frame == capture_frame - 8)
        for (int i = 0; i < 3; ++i) yard->shoot();
    if (name == "weapon_fire" && frame == capture_frame - 2) yard->shoot();
    if (name == "weapon_reload") {
        if (frame == capture_frame - 36)
            for (int i = 0; i < 12; ++i) yard->shoot();
        if (frame == capture_frame - 30) yard->reload();
    }
    if (name == "weapon_knife_blow" && frame == capture_frame - 8) yard->shoot();
    if (name == "weapon_punch" && frame == capture_frame - 9) yard->shoot();
    if (name == "weapon_drink" && frame == capture_frame - 60 && hud) hud->cola_pressed.emit();
}
