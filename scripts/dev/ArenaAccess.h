#pragma once
// What the developers' runs may reach in the arena: the node of an item
// dropped to the ground and the box of its visible meshes, the walk
// rectangle, a zombie put on the arena's list (so its shots and waves count
// it), the arena's own shot test and its base damage; the player, one step
// of the ground knife's spawner and whether a knife lies out.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Rect2.h"
#include "engine/render/Aabb.h"

namespace eng {
class Node3D;
}
class FPSPlayer;
class Zombie;

class ArenaAccess {
public:
    virtual ~ArenaAccess() = default;
    // The node last dropped for the item id, null when there is none.
    virtual eng::Node3D* dev_dropped(const std::string& id) const = 0;
    // The visible meshes below the node, in the node's own frame.
    virtual eng::Aabb dev_box_of(const eng::Node3D* node) const = 0;
    virtual eng::Rect2 dev_walk_rect() const = 0;
    virtual float dev_floor_y() const = 0;
    virtual void dev_list_zombie(Zombie* zombie) = 0;
    virtual bool dev_shoot_zombie(glm::vec3 origin, glm::vec3 dir, int damage, float max_dist) = 0;
    virtual int dev_gun_damage() const = 0;
    virtual FPSPlayer* dev_player() const = 0;
    virtual void dev_update_knife(double dt) = 0;
    virtual bool dev_knife_on_ground() const = 0;
};
