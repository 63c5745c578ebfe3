/*
 * Turns text into a mesh of textured quads, one per visible glyph plus one for its outline, and
 * submits it for drawing. collect() first picks a raster size from how large the label appears to
 * the camera, then rebuild() remakes the mesh only if the text, style, raster size or font atlas
 * has changed. Glyphs are laid out in raster pixels and scaled to metres at the end, so a smaller
 * raster changes sharpness but hardly the label's size. The size and mesh getters also go through
 * rebuild(), using the raster size chosen last.
 */
#include "engine/scene3d/Label3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Text.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/scene3d/Camera3D.h"

namespace eng {

namespace {
// One font shared by the labels that have none of their own; default_font() creates it on first
// use.
std::shared_ptr<Font>& shared_font() {
    static std::shared_ptr<Font> f;
    return f;
}
}  // namespace

Label3D::Label3D(std::string name, std::string t) : VisualInstance3D(std::move(name)), text(std::move(t)) {
    cast_shadow = false;
}
Label3D::~Label3D() = default;

void Label3D::set_default_font(std::shared_ptr<Font> f) { shared_font() = std::move(f); }

std::shared_ptr<Font> Label3D::default_font() {
    if (!shared_font()) shared_font() = Font::create_default();
    return shared_font();
}

const MeshArrays* Label3D::glyph_arrays() {
    rebuild();
    return _arrays.get();
}

glm::vec2 Label3D::text_size() {
    rebuild();
    return _size;
}

void Label3D::rebuild() {
    std::shared_ptr<Font> f = font ? font : default_font();
    if (!f) return;
    GlyphAtlas& atlas = f->atlas();
    // The raster size never exceeds the font size; until a positive one has been chosen, the full
    // font size is used.
    const int size = std::max(1, _raster > 0 ? std::min(_raster, font_size) : font_size);
    // The atlas generation and dimensions belong to the key because texture coordinates are stored
    // as fractions of the atlas. When it is cleared or grows, even for another label's glyphs, the
    // old coordinates no longer fit.
    const bool same = _arrays && _built_text == text && _built_size == font_size && _built_outline == outline_size &&
                      _built_raster == size &&
                      _built_pixel == pixel_size && _built_modulate == modulate &&
                      _built_outline_color == outline_modulate && _built_font == f.get() &&
                      _built_atlas == atlas.generation() && _built_atlas_w == atlas.width() &&
                      _built_atlas_h == atlas.height();
    if (same) return;

    // Rasterise every glyph first: the atlas may grow (or be cleared) while doing so.
    std::vector<std::vector<char32_t>> lines(1);
    for (size_t i = 0; i < text.size();) {
        // decode() moves i forward itself, which is why the loop has no increment. A trailing
        // newline leaves an empty last line that still adds to the height.
        const char32_t cp = text::decode(text, i);
        if (cp == U'\n') lines.emplace_back();
        else lines.back().push_back(cp);
    }
    // Glyphs at the raster size, placed at the font size: `px` metres per
    // font pixel becomes `px * font_size / size` per raster pixel.
    const int outline = outline_size > 0 ? std::max(1, int(std::lround(float(outline_size) * float(size) / float(std::max(1, font_size))))) : 0;
    // The outline width shrinks with the raster: 8 pixels at font size 64 become 6 at raster 48,
    // and a requested outline never falls below 1.
    for (const auto& line : lines)
        for (char32_t cp : line) {
            f->glyph(cp, size, 0);
            if (outline > 0) f->glyph(cp, size, outline);
        }

    auto arrays = std::make_shared<MeshArrays>();
    const float line_h = f->line_height(size);
    const float ascent = f->ascent(size);
    // Read only now, after all glyphs have been requested, so the coordinates are divided by the
    // atlas's final size.
    const float aw = float(std::max(1, atlas.width())), ah = float(std::max(1, atlas.height()));
    std::vector<float> widths;
    float max_w = 0.0f;
    for (const auto& line : lines) {
        float w = 0.0f;
        for (char32_t cp : line) w += f->advance(cp, size);
        widths.push_back(w);
        max_w = std::max(max_w, w);
    }
    const float total_h = line_h * float(lines.size());
    // With pixel_size 0.005, font size 64 and raster 48, px is about 0.00667. A 48-pixel raster
    // height then spans 0.32 metres, the same as 64 font pixels at 0.005.
    const float px = pixel_size * float(std::max(1, font_size)) / float(size);
    // Outlines of every line first, then the letters, so each letter lies over every outline.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        // Pass 0 draws the outlines and pass 1 the letters; without an outline the loop starts at
        // pass 1.
        const int grow = pass == 0 ? outline : 0;
        const Color col = pass == 0 ? outline_modulate : modulate;
        for (size_t li = 0; li < lines.size(); ++li) {
            // Starting half the line's width to the left centres each line on its own.
            float pen = -widths[li] * 0.5f;
            // Baseline of this line, with the block of lines centred on the origin (y down in pixels).
            const float baseline = -total_h * 0.5f + float(li) * line_h + ascent;
            for (char32_t cp : lines[li]) {
                // The glyph is looked up again for each pass because outlined and plain versions
                // are separate glyphs with their own size and offset.
                const Font::Glyph* g = f->glyph(cp, size, grow);
                if (g && g->visible) {
                    const float x0 = pen + float(g->left), y0 = baseline - float(g->top);
                    const float x1 = x0 + float(g->w), y1 = y0 + float(g->h);
                    const uint32_t base = uint32_t(arrays->positions.size());
                    // Pixels (y down) to metres (y up); a small lift keeps letters off their outline.
                    const float z = pass == 0 ? 0.0f : 0.0005f;
                    // The corners run top left, bottom left, bottom right, top right, which is
                    // counter-clockwise seen from +z and matches the normals. The texture
                    // coordinates and both index triples rely on this order.
                    arrays->positions.insert(arrays->positions.end(), {glm::vec3(x0 * px, -y0 * px, z),
                                                                       glm::vec3(x0 * px, -y1 * px, z),
                                                                       glm::vec3(x1 * px, -y1 * px, z),
                                                                       glm::vec3(x1 * px, -y0 * px, z)});
                    const float u0 = float(g->x) / aw, v0 = float(g->y) / ah;
                    const float u1 = float(g->x + g->w) / aw, v1 = float(g->y + g->h) / ah;
                    arrays->uvs.insert(arrays->uvs.end(), {glm::vec2(u0, v0), glm::vec2(u0, v1), glm::vec2(u1, v1),
                                                           glm::vec2(u1, v0)});
                    for (int k = 0; k < 4; ++k) {
                        arrays->normals.push_back(glm::vec3(0, 0, 1));
                        arrays->colors.push_back(col);
                    }
                    arrays->indices.insert(arrays->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                }
                // The pen also moves past glyphs that draw nothing, such as spaces. The outline
                // pass uses the same advance, so both passes line up.
                pen += f->advance(cp, size);
            }
        }
    }
    arrays->mark_changed();
    _arrays = arrays;
    // Measured from advances and line heights, so an outline reaching past the edge is not
    // included.
    _size = glm::vec2(max_w, total_h) * px;

    if (!_material) _material = std::make_shared<Material>();
    Material& m = *_material;
    m.albedo = Color(1, 1, 1, 1);
    // The atlas lives in the font; the alias keeps the font alive with the texture.
    m.albedo_texture = std::shared_ptr<Texture>(f, &atlas.texture());
    m.vertex_color = true;
    m.alpha_blend = true;
    m.unshaded = !shaded;
    m.cull_disabled = double_sided;
    m.no_depth_test = no_depth_test;
    m.cast_shadow = false;

    _built_text = text;
    _built_size = font_size;
    _built_raster = size;
    _built_outline = outline_size;
    _built_pixel = pixel_size;
    _built_modulate = modulate;
    _built_outline_color = outline_modulate;
    _built_font = f.get();
    // Taken after rasterising, so atlas changes caused by this label's own glyphs do not force
    // another rebuild next time.
    _built_atlas = atlas.generation();
    _built_atlas_w = atlas.width();
    _built_atlas_h = atlas.height();
}

// k is the number of screen pixels per font pixel. For font size 64 and k 0.4 at least 25.6 pixels
// are needed, so the steps go 64, 48, 36, 27 and stop there if MIN_RASTER allows it. Coarse steps
// mean a moving camera causes a rebuild only when a step is crossed.
int Label3D::raster_for(int font_size, float k) {
    const int full = std::max(1, font_size);
    // Written as a negation so that NaN also gives the full size.
    if (!(k > 0.0f) || k >= 1.0f) return full;
    // The smallest step of 3/4 that is still no smaller than what the screen shows.
    float step = float(full);
    while (step * 0.75f >= float(full) * k && step * 0.75f >= float(MIN_RASTER)) step *= 0.75f;
    // A font smaller than MIN_RASTER keeps its own size rather than being raised to it.
    return std::max(std::min(full, MIN_RASTER), int(std::lround(step)));
}

// Estimates how many screen pixels one font pixel covers. In a 720-pixel view with a 90 degree
// fov, a label 10 metres ahead gets 36 pixels per metre, so pixel_size 0.005 at scale 1 gives
// 0.18.
float Label3D::screen_scale(const Camera3D& camera) const {
    const glm::mat4& m = global_transform();
    const float scale = glm::length(glm::vec3(m[1]));
    const float view_h = camera.viewport_size().y;
    float per_metre;
    if (camera.projection == Camera3D::Projection::Orthographic) {
        per_metre = view_h / std::max(camera.size, 1e-3f);
    } else {
        const glm::mat4& c = camera.global_transform();
        const float along = glm::dot(glm::vec3(m[3]) - glm::vec3(c[3]), -glm::normalize(glm::vec3(c[2])));
        // At or behind the camera the division has no useful result, so 1 is returned, which
        // selects the full raster size.
        if (along <= 1e-3f) return 1.0f;
        per_metre = view_h / (2.0f * along * std::tan(glm::radians(camera.fov) * 0.5f));
    }
    return pixel_size * scale * per_metre;
}

void Label3D::collect(RenderList& list, const Camera3D& camera) {
    if (!show_mesh) return;
    if (text.empty()) return;
    // Must come before rebuild(), which reads _raster and compares it with the size last built.
    _raster = raster_for(font_size, screen_scale(camera));
    rebuild();
    if (!_arrays || _arrays->positions.empty()) return;
    // Flags that can change without a rebuild.
    _material->no_depth_test = no_depth_test;
    _material->unshaded = !shaded;
    _material->cull_disabled = double_sided;
    glm::mat4 model = global_transform();
    if (billboard) {
        // Keep position and scale; take the camera's rotation.
        const glm::vec3 s(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2])));
        const glm::mat4& c = camera.global_transform();
        model[0] = glm::vec4(glm::normalize(glm::vec3(c[0])) * s.x, 0.0f);
        model[1] = glm::vec4(glm::normalize(glm::vec3(c[1])) * s.y, 0.0f);
        model[2] = glm::vec4(glm::normalize(glm::vec3(c[2])) * s.z, 0.0f);
    }
    // The bounds use the model matrix after any billboard turn, so they enclose the quads as
    // drawn.
    list.add(_arrays.get(), _material.get(), model, _arrays->bounds().transformed(model));
    list.set_last_casts_shadow(false);
}

}  // namespace eng
