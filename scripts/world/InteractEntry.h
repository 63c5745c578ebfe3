#pragma once
// One interactable a 3D level registered: the anchor node, the prompt line,
// what interacting does, and how the level's target choice weighs it. Made
// only by WorldBase::register_interact; the entry drops out of the registry
// once its node is freed or leaves the scene.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/scene3d/Node3D.h"

// How a level's target choice weighs one interactable; given by name at the
// call: register_interact(node, "看告示", cb, {.dist = 3.0, .height = 0.4}).
struct InteractOptions {
    double dist = 3.0;    // reach, metres from the player's feet to the target point
    double height = 1.2;  // the target point lies this far above the anchor, metres
    double prio = 0.0;    // adds 3 × prio to the 3D score
    bool pickup = false;  // listed among the nearby pickups; plays the grab
    bool talk = false;    // a person: the buttons read "对话"
};

struct InteractEntry {
    eng::Weak<eng::Node3D> node;
    std::string prompt;
    std::function<void()> callback;
    double dist = 3.0;    // reach, metres from the player's feet to the target point
    double height = 1.2;  // the target point lies this far above the anchor
    double prio = 0.0;    // adds 3 × prio to the 3D score
    bool pickup = false;  // listed among the nearby pickups; plays the grab
    bool talk = false;    // a person: the buttons read "对话"
    // Given at registration, unique for the run: names the entry when the
    // registry's indices have shifted under a list the HUD still shows.
    uint64_t serial = 0;

    // The node exists and is in the scene.
    bool node_alive() const {
        const eng::Node3D* n = node.get();
        return n && n->is_inside_tree() && !n->is_queued_for_deletion();
    }
    glm::vec3 target_point() const {
        const eng::Node3D* n = node.get();
        return n ? n->global_position() + glm::vec3(0.0f, float(height), 0.0f) : glm::vec3(0.0f);
    }
};
