#pragma once
// A drawn box: a fill colour, a border with its own width on each side,
// rounded corners (radius per corner, `corner_detail` straight pieces per
// corner), a soft drop shadow and optional anti-aliasing of the outer edge.
// With square corners and anti-aliasing off it is a crisp pixel frame.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/StyleBox.h"

namespace eng {

enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

class StyleBoxFlat : public StyleBox {
public:
    Color bg_color = Color(0.6f, 0.6f, 0.6f, 1.0f);
    bool draw_center = true;
    int border_width[4] = {0, 0, 0, 0};  // by Side
    Color border_color = Color(0.8f, 0.8f, 0.8f, 1.0f);
    int corner_radius[4] = {0, 0, 0, 0};  // by Corner
    int corner_detail = 8;
    float expand_margin[4] = {0, 0, 0, 0};  // by Side: drawn beyond the control's rect
    Color shadow_color = Color(0, 0, 0, 0.6f);
    int shadow_size = 0;
    glm::vec2 shadow_offset{0.0f, 0.0f};
    bool anti_aliasing = true;
    float anti_aliasing_size = 1.0f;

    void set_border_width_all(int w);
    void set_border_width(Side side, int w) { border_width[int(side)] = w; }
    void set_corner_radius_all(int r);
    void set_corner_radius(Corner c, int r) { corner_radius[int(c)] = r; }
    void set_expand_margin_all(float m);

    // Triangles of the box in the rect's space, ready for the canvas.
    struct Geometry {
        std::vector<glm::vec2> points;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
        void clear();
    };
    void build(const Rect2& rect, Geometry& out) const;
    // The radii actually drawn in a rect: corners that would overlap are
    // scaled down together, as a circle of diameter d drawn in a d × d box.
    void fitted_radii(const Rect2& rect, float out[4]) const;

    void draw(Canvas& canvas, const Rect2& rect) const override;
    std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxFlat>(*this); }

protected:
    float style_margin(Side side) const override { return float(border_width[int(side)]); }
};

}  // namespace eng
