#pragma once
// A style box draws the frame of a control (its background, border, shadow)
// and says how far the control's content stays from its edges. The base
// class is the empty style: it draws nothing and only keeps margins.
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Rect2.h"

namespace eng {

class Canvas;

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

class StyleBox {
public:
    virtual ~StyleBox() = default;

    // Content margins; a negative value means "the style's own margin"
    // (a flat box's border width, nothing for the empty style).
    float content_margin[4] = {-1, -1, -1, -1};
    void set_content_margin(Side side, float m) { content_margin[int(side)] = m; }
    void set_content_margin_all(float m);

    float margin(Side side) const;
    // Left + right and top + bottom margins: the smallest size a control
    // with this style can have around empty content.
    glm::vec2 minimum_size() const;
    // The area left for content inside `r`.
    Rect2 content_rect(const Rect2& r) const;

    virtual void draw(Canvas& canvas, const Rect2& rect) const;
    virtual std::shared_ptr<StyleBox> duplicate() const { return std::make_shared<StyleBox>(*this); }

protected:
    virtual float style_margin(Side /*side*/) const { return 0.0f; }
};

// The empty style by name, for themes and overrides that mean "no frame".
using StyleBoxEmpty = StyleBox;

}  // namespace eng
