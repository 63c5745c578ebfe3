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
//
// Letters keep clear of each other, of the overlay's controls and of the
// things the player may use there: each line stands at its place when that
// is clear, else at the nearest clear spot a few lines away (and keeps that
// spot while it stays clear, so nothing jumps as the view moves); in a room
// too crowded for that it may lie over a thing (never smothering one), and
// where nothing is clear of other words and the overlay it is left out
// until the view moves, as a map leaves out a name it has no room for.
// Lines that turn to the camera from a board (`board_of`) are set as a
// column on the board itself, smaller when the board is small, never under
// MIN_PX, on the part of the board in view and slid off the overlay; a line
// with no clear room left on the board waits until more of it shows.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "engine/render/Aabb.h"
#include "scripts/flow/CanvasScreen.h"

namespace eng {
class Camera3D;
class Label3D;
class Node3D;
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
        // Where its letters cover the screen, outline included.
        eng::Rect2 ink;
        // Where the fold put it, before it moved out of the way.
        glm::vec2 anchor{0.0f};
    };

    // What the letters keep clear of, in window pixels: the overlay's
    // controls and the bands its lines come up in. The level base sets it.
    std::function<std::vector<eng::Rect2>(glm::vec2 screen)> keep_out;
    // The things the player may use there, as boxes in the world. A line
    // whose place lies on one names it and may stand on it.
    std::function<std::vector<eng::Aabb>()> things;
    // The board a line is written on: the node its label hangs from, when the
    // label is one line turned to the camera (placed for this view), that
    // node carries meshes of its own below the level and at least two such
    // lines; null for any other label (a block of lines stands on its own).
    static const eng::Node3D* board_of(const eng::Label3D& label, const eng::Node* level);
    // A world box on the screen (empty when part of it lies behind the camera).
    static eng::Rect2 on_screen(const eng::Camera3D& cam, const eng::Aabb& box, glm::vec2 screen);
    // The box of every visible mesh at or below the node, labels left out.
    static eng::Aabb mesh_bounds(const eng::Node* node);
    // Where a label's letters land in a perspective view, from its text's box
    // (empty when part of it lies behind the camera).
    static eng::Rect2 seen_in_3d(eng::Label3D& label, const eng::Camera3D& cam, glm::vec2 screen);
    // Where the letters of `text` at `size` cover the screen, centred on `centre`.
    static eng::Rect2 ink_of(const std::string& text, int size, int outline, glm::vec2 centre);
    // What the flat view letters on a screen of this size, as drawn (empty in 3D).
    std::vector<Placed> layout(glm::vec2 screen) const;
    // Where a label stands on the folded-down page: out from its face by its
    // height above the floor; where it lies when it lies flat, and where it
    // stands when it turns to the camera (a chapter placed it for the view).
    static glm::vec3 fold_point(const eng::Label3D& label, float floor_y = 0.0f);

    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;

private:
    void labels(eng::Node* n, std::vector<eng::Label3D*>& out) const;
    // Sets the board lines on their boards and moves the others off what
    // they would cover.
    void settle(std::vector<Placed>& placed, const eng::Camera3D& cam, glm::vec2 screen) const;

    eng::Node* _level;
    bool _flat = false;
    // The spot each line took last (an index into the ring of spots), kept
    // while it stays clear.
    mutable std::map<const eng::Label3D*, int> _spot;
};
