#pragma once
// The item floating at the lower right of the first-person view while the
// hands are free: the map, the torch, the rule book, a cola or ammunition.
// A child of the camera, named "HeldItem", hidden while nothing is held.
// Each item has its place, turn and size on the camera and its model file;
// an item without one (or whose file fails to load) shows a small box of its
// colour. The holder bobs with the walk: the overlay ticks it each frame,
// and while nothing ticks it the view keeps a gentler bob of its own.
#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/scene3d/Node3D.h"

class HeldItemView : public eng::Node3D {
public:
    struct Slot {
        glm::vec3 position;
        glm::vec3 rotation_deg;  // about x, y, z
        float scale;
        const char* model;  // "" for none
        eng::Color box;
    };
    // The items never shown in hand (the room cards are used from the bar).
    static bool never_held(const std::string& id);
    static const Slot& slot_of(const std::string& id);

    HeldItemView();

    // Shows the item ("" hides the view); an item never held counts as "".
    void show_item(const std::string& id);
    // Advances the bob: walk and run amounts 0..1.
    void tick(double delta, double walk_amount, double run_amount);
    void process(double dt) override;

    std::string current_id;
    eng::Node3D* holder() const { return _holder; }
    double bob_t = 0.0;
    double bob_amp = 0.0;

private:
    void _place_holder();
    eng::Node3D* _holder = nullptr;
    glm::vec3 _base{0.0f};
    // The frame the overlay last ticked in: the view's own step stays out of
    // a frame that was already ticked, so the bob moves once a frame.
    int64_t _ticked_frame = -10;
};
