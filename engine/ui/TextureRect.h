#pragma once
// A picture in a rectangle. Stretch modes: Scale (fill the rectangle),
// Tile (repeat at the picture's own size), Keep (own size at the top-left),
// KeepCentered, KeepAspect and KeepAspectCentered (as large as fits, aspect
// kept), KeepAspectCovered (covers the whole rectangle, the overflow cut
// off). The picture's filter and repeat are the texture's own. Lets the
// pointer pass by default.
#include <memory>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace eng {

class Texture;

enum class StretchMode { Scale, Tile, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };
// Whether the picture's size is the control's minimum size.
enum class ExpandMode { KeepSize, IgnoreSize };

class TextureRect : public Control {
public:
    explicit TextureRect(std::shared_ptr<Texture> tex = nullptr, std::string name = "TextureRect");

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<Texture> tex);
    StretchMode stretch_mode = StretchMode::Scale;
    ExpandMode expand_mode() const { return _expand; }
    void set_expand_mode(ExpandMode m);
    bool flip_h = false;
    bool flip_v = false;

    // Where the picture lands and which part of it is shown, for a control of `size`.
    void placement(glm::vec2 size, Rect2& dst, Rect2& src) const;

    glm::vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    const char* theme_class() const override { return "TextureRect"; }

private:
    std::shared_ptr<Texture> _texture;
    ExpandMode _expand = ExpandMode::KeepSize;
};

}  // namespace eng
