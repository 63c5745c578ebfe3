#pragma once
// The drawing on the folded floor-plan map of the corridor building: two
// floors' plan, the doors, the entrance, the stairs and the arrow to them,
// and the line that says where the exit is. Turned over (`flipped`) the
// plan is mirrored and the exit is on the right: the map is written
// correctly, the corridor is the one that is reversed.
#include "engine/ui/Control.h"

class MapArt : public eng::Control {
public:
    static constexpr float W = 600.0f;
    static constexpr float H = 440.0f;

    MapArt();
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
    // The drawing on a w × h area (the panel gives 600 × 440).
    static void paint(eng::Canvas& canvas, float w, float h, bool flipped);
    // Where the stairs (the exit) are drawn: left in the normal reading.
    static float exit_x(float w, bool flipped) { return flipped ? w - 96.0f : 96.0f; }

    bool flipped = false;
};
