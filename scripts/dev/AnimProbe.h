#pragma once
// The tv man's model, skeleton and facing, measured under "--shots --anims":
// both zombie models' clips, the tv man's arms and screen, its clip driver,
// and, standing in the endless arena 26 m from the player, which way its
// face, head and bones point while it walks at them. Prints "[ANIM]" lines
// and ends the program with 0 only when both models load with their clips
// and the tv man faces the player and moves.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"

class DevHarness;
class Zombie;

namespace eng {
class Node;
}

class AnimProbe {
public:
    static constexpr const char* TVMAN = "assets/models/people/tvman/scene.gltf";
    static constexpr const char* ZOMBIE = "assets/models/people/zombie/scene.gltf";
    // Beyond this many degrees off, the figure does not face the player.
    static constexpr double FACING_LIMIT = 45.0;

    static eng::Task<> run(DevHarness& h);
    static bool models(eng::Node& holder);
    static void tvman_model(eng::Node& holder);
    static bool tvman_driver(const Zombie& zombie);
    // atan2(x, z) of the flattened direction, in degrees.
    static double heading(glm::vec3 d);
    // The flattened unit direction, or zero when it is shorter than `min`.
    static glm::vec3 flat(glm::vec3 d, float min = 0.1f);
    static double wrap(double degrees);
    static std::string vec(glm::vec3 v, int decimals = 2);
};
