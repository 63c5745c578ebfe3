#pragma once
// Text in the 3D world: glyphs from the render module's Font, laid out in
// lines centred on the node, `pixel_size` metres per font pixel, facing +z
// (or always the camera with `billboard`). The letters are drawn over an
// outline of `outline_size` pixels in `outline_modulate`, whose alpha is its
// own: a label with a transparent fill shows only hollow outlines. Unshaded
// and double-sided; `no_depth_test` draws it over everything. The glyph mesh
// is rebuilt only when the text or its look changes, and only when drawn.
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene3d/VisualInstance3D.h"

namespace eng {

class Font;
class Material;
class Mesh;
class MeshArrays;

class Label3D : public VisualInstance3D {
public:
    explicit Label3D(std::string name = "Label3D", std::string text = "");
    ~Label3D() override;

    std::string text;
    int font_size = 48;
    float pixel_size = 0.0035f;
    Color modulate{1, 1, 1, 1};
    int outline_size = 8;
    Color outline_modulate{0, 0, 0, 0.85f};
    bool billboard = false;
    bool no_depth_test = false;
    bool shaded = false;
    bool double_sided = true;
    // False: the label is in the tree and visible, but something else draws
    // its text (a flat view that letters the level's signs itself).
    bool show_mesh = true;
    // Null: the shared default (set_default_font, else Font::create_default()).
    std::shared_ptr<Font> font;

    static void set_default_font(std::shared_ptr<Font> font);
    static std::shared_ptr<Font> default_font();

    // The glyph quads in the label's own space (built when needed).
    const MeshArrays* glyph_arrays();
    // The size its glyphs are rasterised at for a view: the font size up
    // close, less as the label shrinks on screen (in steps of three quarters,
    // never under MIN_RASTER), so far text is drawn from glyphs about its own
    // size rather than squeezed out of big ones, which smears strokes
    // ("0.6" into "0.G"). Its size in metres never changes.
    static constexpr int MIN_RASTER = 10;
    static int raster_for(int font_size, float screen_px_per_font_px);
    int raster_size() const { return _raster; }
    // Size of the laid-out text in metres.
    glm::vec2 text_size();

    void collect(RenderList& list, const Camera3D& camera) override;

private:
    void rebuild();
    // On-screen pixels per font pixel of this label in a camera's view.
    float screen_scale(const Camera3D& camera) const;

    std::shared_ptr<MeshArrays> _arrays;
    std::shared_ptr<Material> _material;
    glm::vec2 _size{0.0f};
    // What the mesh was built from.
    std::string _built_text;
    int _built_size = -1, _built_outline = -1, _built_raster = -1;
    int _raster = 0;  // 0: the font size
    float _built_pixel = -1;
    Color _built_modulate, _built_outline_color;
    const Font* _built_font = nullptr;
    uint32_t _built_atlas = 0;
    int _built_atlas_w = 0, _built_atlas_h = 0;
};

}  // namespace eng
