#pragma once
// The level's signs in the flat 2D view. Seen from the overhead camera a
// sign on a wall is edge-on, and the view effect's ink pass thickens any
// text it finds into blots, so in the flat view the labels do not draw
// themselves: this draws their text after the view effect, as a map would
// letter it. Every label the flat view shows stands upright on the screen,
// out from its wall by its height above the floor (as if the wall were
// folded down flat in front of it; a label lying on the floor stays where it
// lies, and one that turns to the camera was placed for this view and stays
// where it stands), at least MIN_PX high on a 1280 × 720 screen, in the reading face:
// its own colour over its dark outline, or, for hidden text whose fill is
// clear, hollow letters (the outline with the page showing through).
// In the 3D view it draws nothing and the labels draw themselves.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "scripts/flow/CanvasScreen.h"

namespace eng {
class Camera3D;
class Label3D;
}  // namespace eng

class FlatLabels : public eng::Node, public CanvasScreen {
public:
    static constexpr float MIN_PX = 24.0f;   // a line's height at the least, on a 1280 × 720 screen
    static constexpr float MAX_PX = 56.0f;   // and at the most
    static constexpr int LAYER = 6;          // over the view effect (5), under the overlay (20)
    // The paper of the flat view: what shows through hollow letters.
    static constexpr eng::Color PAGE{0.91f, 0.86f, 0.75f, 1.0f};

    // `level`: the subtree whose labels are lettered.
    explicit FlatLabels(eng::Node* level);

    // The level's view changed: in the flat view the labels stop drawing
    // themselves and this letters them; back in 3D they draw again.
    void set_flat(bool on);
    bool flat() const { return _flat; }

    struct Placed {
        const eng::Label3D* label = nullptr;
        std::string text;
        glm::vec2 centre{0.0f};  // on the screen, in pixels
        int size = 0;            // font size in pixels
        int outline = 0;
        eng::Color fill, outline_color;
        bool hollow = false;
    };
    // What the flat view letters on a screen of this size, as drawn (empty in 3D).
    std::vector<Placed> layout(glm::vec2 screen) const;
    // Where a label stands on the folded-down page: out from its face by its
    // height above the floor; where it lies when it lies flat, and where it
    // stands when it turns to the camera (a chapter placed it for the view).
    static glm::vec3 fold_point(const eng::Label3D& label, float floor_y = 0.0f);

    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;

private:
    void labels(eng::Node* n, std::vector<eng::Label3D*>& out) const;

    eng::Node* _level;
    bool _flat = false;
};
