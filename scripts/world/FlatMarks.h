#pragma once
// Where the people and the enemies stand, in the flat 2D view. Seen from the
// overhead camera a figure is a few dark pixels among the view effect's
// grain, and a zoomed-out view makes it smaller still, so each gets a ring
// on the ground round its feet, drawn after the view effect at a size that
// reads on the smallest window (at least MIN_RADIUS on a 1280 × 720
// screen, 10 px at 960 × 540): red with a dark rim for an enemy (a zombie,
// the lantern monster), pale cyan for everyone else. The player has its
// own ring. In the 3D view it draws nothing.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "scripts/flow/CanvasScreen.h"

class FlatMarks : public eng::Node, public CanvasScreen {
public:
    static constexpr float MIN_RADIUS = 13.0f;  // px on a 1280 × 720 screen
    static constexpr float FOOT_RADIUS = 0.42f; // m round a figure's feet
    static constexpr int LAYER = 6;             // over the view effect, under the labels' text

    // `level`: the subtree whose figures are marked; `player`: left out.
    FlatMarks(eng::Node* level);

    void set_flat(bool on) { _flat = on; }
    bool flat() const { return _flat; }

    struct Mark {
        glm::vec2 centre{0.0f};  // on the screen, in pixels
        float radius = 0.0f;     // in pixels
        bool enemy = false;
    };
    // The rings on a screen of this size (empty in 3D).
    std::vector<Mark> layout(glm::vec2 screen) const;

    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;

private:
    eng::Node* _level;
    bool _flat = false;
};
