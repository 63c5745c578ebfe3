#pragma once
// A developer range for the weapons: a walled yard with three target boards
// at 6, 10 and 16 m, where the player draws, fires, reloads and holsters the
// rifle, swaps to the knife and back (the item bar's slots), punches with
// the bare fists when the weapon is away, drinks the colas it carries and
// picks a cola and an ammunition box off the ground from the nearby list.
// Open it with `sandtide --scene=scenes/WeaponYard`. The tests and the
// shots play it through the same buttons a player presses.
#include <array>

#include <glm/vec3.hpp>

#include "scripts/world/WorldBase.h"

namespace eng {
class CollisionObject3D;
class Label3D;
}  // namespace eng

class WeaponYard : public WorldBase {
public:
    static constexpr const char* PATH = "scenes/WeaponYard";
    static constexpr glm::vec3 SPAWN{0.0f, 0.0f, 6.0f};
    static constexpr float HALF = 12.0f;  // the yard runs from -HALF to HALF in x and z
    // The boards' feet; each faces +z, 1.2 m wide, its middle 1.5 m up.
    static constexpr std::array<glm::vec3, 3> TARGETS{glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(-3.0f, 0.0f, -4.0f),
                                                      glm::vec3(3.5f, 0.0f, -10.0f)};
    // Behind the spawn, out of reach from it: the nearby list opens when the player turns back to them.
    static constexpr glm::vec3 COLA{1.2f, 0.0f, 8.8f};
    static constexpr glm::vec3 AMMO_BOX{-1.2f, 0.0f, 8.8f};
    static constexpr int AMMO_BOX_ROUNDS = 60;

    WeaponYard();
    void build_scene() override;
    eng::Array _current_actions() const override;

    // The buttons' work: the gun slot draws or holsters, the knife slot swaps
    // between the knife and the rifle, fire shoots along the view, reload reloads.
    void toggle_gun();
    void toggle_knife();
    // A shot, a blow or a punch along the view; true when one happened.
    bool shoot();
    void reload();

    // Hits each board took (tests, and the boards' own counters).
    std::array<int, 3> hits{0, 0, 0};
    int misses = 0;

private:
    void _solid(glm::vec3 size, glm::vec3 centre, eng::Color color);
    void _target(int i, glm::vec3 foot);
    void _ammo_box(glm::vec3 pos);
    void _show_ammo();

    std::array<eng::CollisionObject3D*, 3> _boards{};
    std::array<eng::Label3D*, 3> _counters{};
};
