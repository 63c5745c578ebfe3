/*
 * Records 2D drawing as triangles on the CPU and hands them to OpenGL at the end of a frame.
 * begin_frame resets the layers and stacks; the draw calls append vertices and indices to a layer
 * once slot_for has picked or opened the batch they belong to. end_frame sorts the layers, lists
 * the draw calls and, when a GL device is available, has submit upload and draw them. Between
 * begin_list and end_list the shapes go into a List instead, which draw_list replays later.
 * Batches and lists keep plain pointers to textures, and batches to materials, so these must live
 * until the frame is submitted.
 */
#include "engine/render/Canvas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/CanvasMaterial.h"
#include "engine/render/Font.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Triangulate.h"

namespace eng {

namespace {
constexpr float PI = 3.14159265358979f;

// a_slot carries the picture's number plus one, with 0 for no picture: 0 becomes -1, matches no
// branch of the fragment chain and leaves the colour as it is, while 2 becomes 1 and reads
// u_tex[1]. Adding 0.5 before the cast guards against a float that lands just under a whole
// number. a_uv is in texels; the fragment shader divides it by the texture's size at drawing time.
// u_xform holds a scale in xy and an offset in zw.
const char* VERTEX_SRC = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_slot;
uniform vec4 u_xform;
out vec2 v_uv;
out vec4 v_color;
flat out int v_slot;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_slot = int(a_slot + 0.5) - 1;
    gl_Position = vec4(a_pos * u_xform.xy + u_xform.zw, 0.0, 1.0);
}
)";

// GLSL 3.30 only indexes sampler arrays with constants, hence the chain.
// One program per number of pictures a batch binds (0 to 8): a software
// rasteriser runs every branch of the chain for every pixel, so a batch of
// shapes samples nothing and one with only the glyph atlas samples once.
const char* FRAGMENT_SRC = R"(
in vec2 v_uv;
in vec4 v_color;
flat in int v_slot;
out vec4 o_color;
#if SLOTS > 0
uniform sampler2D u_tex[SLOTS];
vec4 fetch(sampler2D s) { return texture(s, v_uv / vec2(textureSize(s, 0))); }
#endif
void main() {
    vec4 t = vec4(1.0);
#if SLOTS > 0
    if (v_slot == 0) t = fetch(u_tex[0]);
#endif
#if SLOTS > 1
    if (v_slot == 1) t = fetch(u_tex[1]);
#endif
#if SLOTS > 2
    if (v_slot == 2) t = fetch(u_tex[2]);
#endif
#if SLOTS > 3
    if (v_slot == 3) t = fetch(u_tex[3]);
#endif
#if SLOTS > 4
    if (v_slot == 4) t = fetch(u_tex[4]);
#endif
#if SLOTS > 5
    if (v_slot == 5) t = fetch(u_tex[5]);
#endif
#if SLOTS > 6
    if (v_slot == 6) t = fetch(u_tex[6]);
#endif
#if SLOTS > 7
    if (v_slot == 7) t = fetch(u_tex[7]);
#endif
    o_color = t * v_color;
}
)";

// The canvas programs for every canvas (the overlay's, render targets',
// tools'), one per number of bound pictures.
Shader& canvas_shader(int slots) {
    // Index k holds the program with k samplers, so the array has one more entry than MAX_TEXTURES
    // for the batches without a picture. The array is shared by all canvases and lives until the
    // program ends.
    static Shader shaders[Canvas::MAX_TEXTURES + 1];
    static bool made = false;
    // The sources are put together on the first call. GLSL wants #version ahead of everything
    // else, so it is written before the SLOTS define, and FRAGMENT_SRC has no version line of its
    // own.
    if (!made) {
        made = true;
        for (int k = 0; k <= Canvas::MAX_TEXTURES; ++k)
            shaders[k] = Shader("canvas" + std::to_string(k), VERTEX_SRC,
                                "#version 330 core\n#define SLOTS " + std::to_string(k) + "\n" + FRAGMENT_SRC);
    }
    // The clamp keeps an out-of-range count inside the array.
    return shaders[std::clamp(slots, 0, Canvas::MAX_TEXTURES)];
}

Color mul(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// What shapes sample when a material shades them.
const Texture& white_texel() {
    // A static, because batches keep its address until they are submitted.
    static Texture tex(Image(1, 1, Color(1, 1, 1, 1)), Texture::Filter::Nearest);
    return tex;
}

// A quarter turn of the direction, length unchanged: (1, 0) becomes (0, 1).
glm::vec2 perp(glm::vec2 d) { return {-d.y, d.x}; }

// The corners' bounding box, for marks.
struct Span {
    // Starts inside out, so the first point added sets both corners.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    void add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool valid() const { return lo.x <= hi.x && lo.y <= hi.y; }
};

// A vector of nearly no length gives zero instead of a division by zero. draw_polyline tests for
// exactly that zero to recognise repeated points and full turns.
glm::vec2 normalized(glm::vec2 d) {
    const float l = std::sqrt(d.x * d.x + d.y * d.y);
    return l > 1e-12f ? d / l : glm::vec2(0.0f);
}
}  // namespace

// Gives the stacks their bottom entries and opens a first layer, so that code reading back() or
// the current layer works before the first real frame.
Canvas::Canvas() { begin_frame({1280, 720}); }

// GL names belong to the context that made them. If that context is gone or has been replaced, the
// same numbers could name someone else's objects in the new one, so nothing is deleted then.
Canvas::~Canvas() {
    if (GLDevice::available() && _gl_generation == GLDevice::generation()) {
        if (_vao) glDeleteVertexArrays(1, &_vao);
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_ibo) glDeleteBuffers(1, &_ibo);
        if (_screen_tex) glDeleteTextures(1, &_screen_tex);
    }
}

void Canvas::begin_frame(glm::ivec2 size) {
    // An open recording has to end first: end_list puts the saved stacks back, and doing that
    // after the resets below would bring old transforms and modulates into the new frame.
    if (_recording) end_list();
    // At least one pixel each way, since the size is a divisor in the projection.
    _size = glm::ivec2(std::max(size.x, 1), std::max(size.y, 1));
    // Layers are emptied but stay in _layers, so their vectors can reuse the memory of earlier
    // frames. _used_layers tells how many entries count in this frame.
    for (int i = 0; i < _used_layers; ++i) {
        Layer& l = _layers[size_t(i)];
        l.verts.clear();
        l.idx.clear();
        l.batches.clear();
    }
    _used_layers = 0;
    // Each stack starts with one neutral entry, which the pop functions refuse to remove; back()
    // is therefore valid even after unbalanced pops.
    _xforms.assign(1, Transform2D());
    _clips.assign(1, Clip());
    _modulates.assign(1, Color());
    _materials.assign(1, nullptr);
    _sources.assign(1, nullptr);
    _marks.clear();
    set_layer(0, Space::Window);
}

// Switches to the layer with this order and space, or opens it. Going back to a layer already used
// in the frame appends to it, so new shapes land on top of what it holds. The same order in the
// other space is a separate layer. Opening one can reallocate _layers, so a Layer reference must
// not be kept across this call.
void Canvas::set_layer(int order, Space space) {
    for (int i = 0; i < _used_layers; ++i) {
        if (_layers[size_t(i)].order == order && _layers[size_t(i)].space == space) {
            _current = i;
            return;
        }
    }
    if (size_t(_used_layers) == _layers.size()) _layers.emplace_back();
    Layer& l = _layers[size_t(_used_layers)];
    l.order = order;
    l.space = space;
    l.seq = _used_layers;
    _current = _used_layers++;
}

int Canvas::layer() const { return _layers[size_t(_current)].order; }

Canvas::Space Canvas::space() const { return _layers[size_t(_current)].space; }

// The largest scale at which the whole virtual canvas fits in the window; the tighter side
// decides.
float Canvas::virtual_scale() const { return std::min(_size.x / VIRTUAL_W, _size.y / VIRTUAL_H); }

// The scaled virtual canvas, centred in the window with its corner on a whole pixel. In a window
// twice as wide as VIRTUAL_W and exactly VIRTUAL_H high, the scale is 1 and a bar of half
// VIRTUAL_W is left on each side.
Rect2 Canvas::virtual_viewport() const {
    const float s = virtual_scale();
    const float w = VIRTUAL_W * s, h = VIRTUAL_H * s;
    return Rect2(std::round((_size.x - w) * 0.5f), std::round((_size.y - h) * 0.5f), w, h);
}

// The inverse of the mapping that push_clip and mark_span apply to virtual layers. Points in the
// bars come out below zero or beyond the virtual size; they are not clamped.
glm::vec2 Canvas::window_to_virtual(glm::vec2 p) const {
    const Rect2 vp = virtual_viewport();
    return (p - vp.position()) / virtual_scale();
}

// Nests inside the current transform, whereas set_transform replaces it until the matching pop.
// Both push an entry, so both are undone by pop_transform.
void Canvas::push_transform(const Transform2D& t) { _xforms.push_back(_xforms.back() * t); }

void Canvas::set_transform(const Transform2D& t) { _xforms.push_back(t); }

void Canvas::pop_transform() {
    if (_xforms.size() > 1) _xforms.pop_back();
}

// Clips are kept in whole window pixels, whatever the transform or layer space they were given in,
// because that is what the scissor takes. Under a rotation the clip becomes the upright box around
// the turned rectangle.
void Canvas::push_clip(const Rect2& r) {
    const Transform2D& t = _xforms.back();
    const glm::vec2 corners[4] = {t.xform({r.x, r.y}), t.xform({r.x + r.w, r.y}), t.xform({r.x, r.y + r.h}),
                                  t.xform({r.x + r.w, r.y + r.h})};
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (space() == Space::Virtual) {
        const Rect2 vp = virtual_viewport();
        const float s = virtual_scale();
        lo = vp.position() + lo * s;
        hi = vp.position() + hi * s;
    }
    // The two edges are rounded, not the position and the width, so clips that share an edge meet
    // on the same pixel. From x 10.4 to 15.6 becomes 10 to 16, 6 wide.
    Rect2 win(std::round(lo.x), std::round(lo.y), std::round(hi.x) - std::round(lo.x),
              std::round(hi.y) - std::round(lo.y));
    const Clip& prev = _clips.back();
    // A nested clip can only shrink the one around it. If the two do not overlap, the size is held
    // at zero below, and end_frame then skips the batches under it.
    if (prev.on) win = win.intersection(prev.rect);
    _clips.push_back({true, Rect2(win.x, win.y, std::max(0.0f, win.w), std::max(0.0f, win.h))});
}

void Canvas::pop_clip() {
    if (_clips.size() > 1) _clips.pop_back();
}

void Canvas::push_modulate(Color c) { _modulates.push_back(mul(_modulates.back(), c)); }

void Canvas::pop_modulate() {
    if (_modulates.size() > 1) _modulates.pop_back();
}

// The pointer is kept as given, and null turns shading off until the matching pop. The material is
// read again in submit, so it must still exist then.
void Canvas::push_material(const CanvasMaterial* material) { _materials.push_back(material); }

void Canvas::pop_material() {
    if (_materials.size() > 1) _materials.pop_back();
}

// The clip a batch on this layer gets. A virtual layer is clipped to the viewport even when no
// clip was pushed, which keeps its shapes out of the bars beside the scaled canvas.
Canvas::Clip Canvas::layer_clip(const Layer& l) const {
    Clip c = _clips.back();
    if (l.space == Space::Virtual) {
        const Rect2 vp = virtual_viewport();
        c.rect = c.on ? c.rect.intersection(vp) : vp;
        c.on = true;
    }
    return c;
}

// Picks the batch for the next shape and returns the slot value for its vertices: 0 without a
// picture, otherwise the picture's index plus one. It must run before the shape's indices are
// appended, because a new batch starts at the current end of the index list. The caller then adds
// its index count to the last batch; without that the shape would not be drawn.
float Canvas::slot_for(const Texture* tex) {
    // A recording splits only where the picture changes. Clip and material are left out here,
    // since draw_list calls this again and applies those in force at replay. The slot values are
    // provisional too and get replaced then.
    if (_recording) {
        Layer& r = _record_layer;
        if (r.batches.empty() || r.batches.back().textures[0] != tex) {
            Batch nb;
            nb.first_index = int(r.idx.size());
            nb.textures[0] = tex;
            nb.texture_count = tex ? 1 : 0;
            r.batches.push_back(nb);
        }
        return tex ? 1.0f : 0.0f;
    }
    const CanvasMaterial* mat = material();
    // A material's shader reads one picture: shapes drawn through it take a
    // white texel, and each picture is its own batch.
    if (mat && !tex) tex = &white_texel();
    Layer& l = current();
    const Clip clip = layer_clip(l);
    Batch* b = l.batches.empty() ? nullptr : &l.batches.back();
    const bool same_clip = b && b->clipped == clip.on && (!clip.on || b->scissor == clip.rect);
    // A plain batch can mix pictures, but one with a material goes on only with the same single
    // picture. If the material reads the screen, every shape gets a batch of its own, so that the
    // copy taken before it includes the shape drawn just before.
    const bool same_material = b && b->material == mat &&
                               (!mat || (b->texture_count == 1 && b->textures[0] == tex && !mat->reads_screen()));
    int slot = -1;
    // Reuses the picture's slot if the batch has it, or takes the next free one. With A and B
    // bound, a shape using B gets index 1 and returns 2; a new picture C gets index 2 and returns
    // 3.
    if (b && same_clip && same_material && tex) {
        for (int i = 0; i < b->texture_count; ++i)
            if (b->textures[size_t(i)] == tex) slot = i;
        if (slot < 0 && b->texture_count < MAX_TEXTURES) {
            slot = b->texture_count++;
            b->textures[size_t(slot)] = tex;
        }
    }
    // Also reached when all slots are taken: the new picture then opens a batch as its slot 0. A
    // shape without a picture fits any batch whose clip and material match.
    if (!b || !same_clip || !same_material || (tex && slot < 0)) {
        Batch nb;
        nb.first_index = int(l.idx.size());
        nb.clipped = clip.on;
        nb.scissor = clip.rect;
        nb.material = mat;
        if (tex) {
            nb.textures[0] = tex;
            nb.texture_count = 1;
            slot = 0;
        }
        l.batches.push_back(nb);
    }
    return tex ? float(slot + 1) : 0.0f;
}

// Appends two triangles that share the diagonal from p0 to p2. slot_for must have been called
// first, as the count goes to the last batch.
void Canvas::emit_quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, Color c, float slot, glm::vec2 uv0,
                       glm::vec2 uv1, glm::vec2 uv2, glm::vec2 uv3) {
    // p0..p3 go round the quad; already in layer space.
    Layer& l = current();
    const uint32_t base = uint32_t(l.verts.size());
    l.verts.push_back({p0, uv0, c, slot});
    l.verts.push_back({p1, uv1, c, slot});
    l.verts.push_back({p2, uv2, c, slot});
    l.verts.push_back({p3, uv3, c, slot});
    l.idx.insert(l.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    l.batches.back().count += 6;
}

void Canvas::draw_rect(const Rect2& r, Color c, bool filled, float width) {
    if (r.w <= 0 || r.h <= 0) return;
    const Color col = mul(c, modulate());
    if (col.a <= 0) return;
    const Transform2D& t = transform();
    // One call covers all bands of an outline, since they share clip, material and picture.
    const float slot = slot_for(nullptr);
    auto quad = [&](float x, float y, float w, float h) {
        if (w <= 0 || h <= 0) return;
        emit_quad(t.xform({x, y}), t.xform({x + w, y}), t.xform({x + w, y + h}), t.xform({x, y + h}), col, slot);
    };
    if (filled) {
        quad(r.x, r.y, r.w, r.h);
        if (marks_wanted()) mark_rect(t, r, col.a);
        return;
    }
    // Four bands that do not overlap, so translucent outlines stay even at the corners.
    const float w = std::max(width, 0.01f);
    // A line wider than one unit is centred on the rectangle's edge, while a thinner one stays
    // inside it, so a one-unit border does not spread over two rows of pixels.
    const Rect2 o = w <= 1.0f ? r : r.grown(w * 0.5f);
    // When the bands would meet in the middle, the outline is drawn as one filled rectangle.
    if (o.w <= 2 * w || o.h <= 2 * w) {
        quad(o.x, o.y, o.w, o.h);
        return;
    }
    // Top and bottom take the full width and the sides fit between them. For an outer box of 100
    // by 50 and a width of 4, that is two bands of 100 by 4 and two of 4 by 42.
    quad(o.x, o.y, o.w, w);
    quad(o.x, o.y + o.h - w, o.w, w);
    quad(o.x, o.y + w, w, o.h - 2 * w);
    quad(o.x + o.w - w, o.y + w, w, o.h - 2 * w);
}

void Canvas::draw_circle(glm::vec2 center, float radius, Color c, int segments) {
    if (radius <= 0) return;
    const Color col = mul(c, modulate());
    if (col.a <= 0) return;
    const Transform2D& t = transform();
    // Two or fewer segments means choosing by size: about one for each 5 pixels of circumference
    // on screen, from 12 to 96. A radius of 20 pixels gives 25.1, so 26 segments; one of 5 pixels
    // gives 7, raised to 12.
    if (segments <= 2) {
        const float r_px = radius * t.scale_hint() * (space() == Space::Virtual ? virtual_scale() : 1.0f);
        segments = std::clamp(int(std::ceil(2 * PI * r_px / 5.0f)), 12, 96);
    }
    const float slot = slot_for(nullptr);
    Layer& l = current();
    const uint32_t base = uint32_t(l.verts.size());
    // A fan: the centre is vertex base and the rim follows it. The modulo in the index loop joins
    // the last rim point to the first.
    l.verts.push_back({t.xform(center), {}, col, slot});
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * PI * float(i) / float(segments);
        l.verts.push_back({t.xform(center + radius * glm::vec2(std::cos(a), std::sin(a))), {}, col, slot});
    }
    for (int i = 0; i < segments; ++i)
        l.idx.insert(l.idx.end(), {base, base + 1 + uint32_t(i), base + 1 + uint32_t((i + 1) % segments)});
    l.batches.back().count += segments * 3;
    if (marks_wanted()) {
        Span sp;
        for (uint32_t v = base; v < uint32_t(l.verts.size()); ++v) sp.add(l.verts[v].pos);
        mark_fill(sp.lo, sp.hi, col.a);
    }
}

void Canvas::draw_arc(glm::vec2 center, float radius, float from, float to, int segments, Color c, float width) {
    if (radius <= 0) return;
    segments = std::max(segments, 1);
    // A sweep of a whole turn or more is drawn as a closed ring. The last point would fall on the
    // first, so it is left out and the polyline closes the gap with a proper joint. An open arc
    // needs one point more than it has segments: 4 segments take 5 points.
    const bool full = std::fabs(to - from) >= 2 * PI - 1e-4f;
    std::vector<glm::vec2> pts;
    const int n = full ? segments : segments + 1;
    pts.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = from + (to - from) * float(i) / float(segments);
        pts.push_back(center + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    draw_polyline(pts, c, width, full);
}

void Canvas::draw_line(glm::vec2 a, glm::vec2 b, Color c, float width) {
    const glm::vec2 pts[2] = {a, b};
    draw_polyline(pts, c, width, false);
}

// Builds a strip with two vertices per point, one on each side of the line, and a quad per
// segment. Neighbouring segments share the vertices at their joint, so a translucent line does not
// get darker there. Offsets are worked out before the transform, so the width scales along with
// it.
void Canvas::draw_polyline(std::span<const glm::vec2> pts, Color c, float width, bool closed) {
    const size_t n = pts.size();
    if (n < 2) return;
    const Color col = mul(c, modulate());
    if (col.a <= 0) return;
    const float hw = std::max(width, 0.01f) * 0.5f;
    const Transform2D& t = transform();
    // Offsets of the two sides at each point: mitred, with the mitre capped
    // so a sharp turn cannot throw a spike across the screen.
    std::vector<glm::vec2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        const bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        const glm::vec2 p = pts[i];
        // The direction of arrival, and below it that of departure; a closed line wraps round for
        // both. A missing neighbour or a repeated point gives zero, and the offset then follows
        // the other direction alone.
        const glm::vec2 d0 = has_prev ? normalized(p - pts[(i + n - 1) % n]) : glm::vec2(0.0f);
        const glm::vec2 d1 = has_next ? normalized(pts[(i + 1) % n] - p) : glm::vec2(0.0f);
        glm::vec2 off;
        if (!has_prev || d0 == glm::vec2(0.0f)) {
            off = perp(d1) * hw;
        } else if (!has_next || d1 == glm::vec2(0.0f)) {
            off = perp(d0) * hw;
        } else {
            const glm::vec2 n0 = perp(d0), n1 = perp(d1);
            glm::vec2 m = normalized(n0 + n1);
            if (m == glm::vec2(0.0f)) m = n0;  // a full turn back
            // Dividing by this cosine keeps the line's width constant round a corner. At a right
            // angle it is 0.707, so the offset is 1.41 half widths long. The floor of 0.25 limits
            // it to 4 half widths.
            const float cosv = std::max(m.x * n1.x + m.y * n1.y, 0.25f);
            off = m * (hw / cosv);
        }
        left[i] = t.xform(p + off);
        right[i] = t.xform(p - off);
    }
    const float slot = slot_for(nullptr);
    Layer& l = current();
    const uint32_t base = uint32_t(l.verts.size());
    for (size_t i = 0; i < n; ++i) {
        l.verts.push_back({left[i], {}, col, slot});
        l.verts.push_back({right[i], {}, col, slot});
    }
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        const uint32_t a = base + uint32_t(2 * i), b = base + uint32_t(2 * ((i + 1) % n));
        l.idx.insert(l.idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    l.batches.back().count += int(segs * 6);
}

// The indices from triangulate refer to positions in pts, so the points are appended in the same
// order and the indices moved up by base. An outline that gives no triangles returns before
// slot_for, so it opens no batch.
void Canvas::draw_polygon(std::span<const glm::vec2> pts, Color c) {
    if (pts.size() < 3) return;
    const Color col = mul(c, modulate());
    if (col.a <= 0) return;
    _scratch.clear();
    triangulate(pts, _scratch);
    if (_scratch.empty()) return;
    const Transform2D& t = transform();
    const float slot = slot_for(nullptr);
    Layer& l = current();
    const uint32_t base = uint32_t(l.verts.size());
    for (const glm::vec2& p : pts) l.verts.push_back({t.xform(p), {}, col, slot});
    for (uint32_t i : _scratch) l.idx.push_back(base + i);
    l.batches.back().count += int(_scratch.size());
    if (marks_wanted()) {
        Span sp;
        for (const glm::vec2& p : pts) sp.add(t.xform(p));
        mark_fill(sp.lo, sp.hi, col.a);
    }
}

void Canvas::draw_polygon(std::span<const glm::vec2> pts, std::span<const Color> colors) {
    if (pts.size() < 3) return;
    // With fewer colours than points the whole polygon takes the first colour, or the default one
    // if there are none.
    if (colors.size() < pts.size()) {
        draw_polygon(pts, colors.empty() ? Color() : colors[0]);
        return;
    }
    _scratch.clear();
    triangulate(pts, _scratch);
    if (_scratch.empty()) return;
    const Transform2D& t = transform();
    const Color m = modulate();
    const float slot = slot_for(nullptr);
    Layer& l = current();
    const uint32_t base = uint32_t(l.verts.size());
    for (size_t i = 0; i < pts.size(); ++i) l.verts.push_back({t.xform(pts[i]), {}, mul(colors[i], m), slot});
    for (uint32_t i : _scratch) l.idx.push_back(base + i);
    l.batches.back().count += int(_scratch.size());
    if (marks_wanted()) {
        Span sp;
        // The mark reports the most opaque corner, as the corners can differ.
        float a = 0.0f;
        for (size_t i = 0; i < pts.size(); ++i) {
            sp.add(t.xform(pts[i]));
            a = std::max(a, colors[i].a * m.a);
        }
        mark_fill(sp.lo, sp.hi, a);
    }
}

void Canvas::draw_texture(const Texture& tex, const Rect2& dst, Color tint) {
    draw_texture_region(tex, dst, Rect2(0, 0, float(tex.width()), float(tex.height())), tint);
}

// src is in texels. A negative dst size passes the test below and mirrors the picture.
void Canvas::draw_texture_region(const Texture& tex, const Rect2& dst, const Rect2& src, Color tint) {
    if (tex.empty() || dst.w == 0 || dst.h == 0) return;
    const Color col = mul(tint, modulate());
    if (col.a <= 0) return;
    const Transform2D& t = transform();
    float v0 = src.y, v1 = src.y + src.h;
    // A flipped texture has its rows stored the other way up, so v is measured from the opposite
    // edge: with a height of 64, rows 0 to 16 become 64 to 48.
    if (tex.flipped()) {
        v0 = float(tex.height()) - v0;
        v1 = float(tex.height()) - v1;
    }
    const float slot = slot_for(&tex);
    emit_quad(t.xform({dst.x, dst.y}), t.xform({dst.x + dst.w, dst.y}), t.xform({dst.x + dst.w, dst.y + dst.h}),
              t.xform({dst.x, dst.y + dst.h}), col, slot, {src.x, v0}, {src.x + src.w, v0}, {src.x + src.w, v1},
              {src.x, v1});
    if (marks_wanted()) mark_rect(t, dst, col.a);
}

// Starts a recording with a neutral transform and modulate, so the list holds its own coordinates
// and the caller's state is applied at replay. The list is kept by pointer and must stay in place
// until end_list. A recording still open is finished first.
void Canvas::begin_list(List& list) {
    if (_recording) end_list();
    list.clear();
    _recording = true;
    _record_list = &list;
    _record_layer.verts.clear();
    _record_layer.idx.clear();
    _record_layer.batches.clear();
    _saved_xforms = _xforms;
    _saved_modulates = _modulates;
    _xforms.assign(1, Transform2D());
    _modulates.assign(1, Color());
}

void Canvas::end_list() {
    if (!_recording) return;
    List& list = *_record_list;
    // begin_list cleared the list, so the swap hands over the geometry without copying it.
    list._verts.swap(_record_layer.verts);
    list._idx.swap(_record_layer.idx);
    // A recorded batch has at most one picture, so its first texture describes the whole run.
    // Batches that received no indices are dropped.
    for (const Batch& b : _record_layer.batches)
        if (b.count > 0) list._runs.push_back({b.first_index, b.count, b.textures[0]});
    _record_layer.verts.clear();
    _record_layer.idx.clear();
    _record_layer.batches.clear();
    _xforms = _saved_xforms;
    _modulates = _saved_modulates;
    _recording = false;
    _record_list = nullptr;
}

// Appends a copy of the recorded shapes to the current layer under the present transform,
// modulate, clip and material; the list itself is unchanged and can be drawn again. During a
// recording the call does nothing, so lists do not nest.
void Canvas::draw_list(const List& list) {
    if (list.empty() || _recording) return;
    Transform2D t = transform();
    // A plain move is rounded to whole pixels so recorded text stays crisp.
    if (t.is_translation()) {
        t.tx = std::round(t.tx);
        t.ty = std::round(t.ty);
    }
    const Color m = modulate();
    // Tested after the rounding, so a move of less than half a pixel also skips the transform.
    const bool identity = t == Transform2D();
    for (const List::Run& run : list._runs) {
        const float slot = slot_for(run.tex);
        Layer& l = current();
        // Copy only the vertices this run uses; runs are recorded in order,
        // so they form one contiguous range.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (int i = run.first; i < run.first + run.count; ++i) {
            lo = std::min(lo, list._idx[size_t(i)]);
            hi = std::max(hi, list._idx[size_t(i)]);
        }
        const uint32_t base = uint32_t(l.verts.size());
        for (uint32_t v = lo; v <= hi; ++v) {
            Vertex out = list._verts[v];
            if (!identity) out.pos = t.xform(out.pos);
            out.color = mul(out.color, m);
            out.slot = slot;
            l.verts.push_back(out);
        }
        // Moves the indices from the list's vertices to the copied range. If the run starts at
        // vertex 40 and the copy at 100, index 42 becomes 102.
        for (int i = run.first; i < run.first + run.count; ++i) l.idx.push_back(base + list._idx[size_t(i)] - lo);
        l.batches.back().count += run.count;
    }
    if (!_marking) return;
    // Marks were stored in list coordinates without clipping. They now get the transform and
    // modulate, and mark_span adds the layer, clip and source of this replay.
    for (const Mark& mk : list._marks) {
        Span sp;
        const Rect2& r = mk.rect;
        for (glm::vec2 p : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.w, r.y), glm::vec2(r.x, r.y + r.h),
                            glm::vec2(r.x + r.w, r.y + r.h)})
            sp.add(identity ? p : t.xform(p));
        Mark out = mk;
        out.alpha = mk.alpha * m.a;
        mark_span(std::move(out), sp.lo, sp.hi);
    }
}

void Canvas::draw_triangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                            const Texture* tex) {
    if (vertices.empty() || indices.size() < 3) return;
    const Transform2D& t = transform();
    const Color m = modulate();
    const float slot = slot_for(tex);
    Layer& l = current();
    const uint32_t base = uint32_t(l.verts.size());
    for (const Vertex& v : vertices) l.verts.push_back({t.xform(v.pos), v.uv, mul(v.color, m), slot});
    // Indices left over after the last full triangle are ignored: of 8, the first 6 are used. An
    // index beyond the vertices is held to the last one, so it cannot reach another shape's
    // vertices.
    const size_t count = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < count; ++i)
        l.idx.push_back(base + std::min(indices[i], uint32_t(vertices.size() - 1)));
    l.batches.back().count += int(count);
    if (marks_wanted() && count > 0) {
        Span sp;
        float a = 0.0f;
        for (const Vertex& v : vertices) {
            sp.add(t.xform(v.pos));
            a = std::max(a, v.color.a * m.a);
        }
        mark_fill(sp.lo, sp.hi, a);
    }
}

// Draws the string once in one colour; draw_text calls it for the shadow, the outline and the
// face. The pen moves in the units of the requested size, while the glyph bitmaps come at the size
// they cover on screen. width_out receives the widest line.
void Canvas::text_pass(Font& font, glm::vec2 baseline, const std::string& s, int size, Color col, float max_width,
                       int outline, float& width_out) {
    const Transform2D& t = transform();
    const bool virt = !_recording && space() == Space::Virtual;
    const float layer_scale = virt ? virtual_scale() : 1.0f;
    // Glyphs are rasterised at the size they cover on screen (the scaled
    // flat canvas, a scaled control), so they stay sharp; layout keeps the
    // requested size, so measuring never depends on the window.
    const float k = layer_scale * t.scale_hint();
    int raster = size, raster_outline = outline;
    // Within 2 percent of full size the requested size is used as it is, which avoids another set
    // of glyphs for no visible gain. At a scale of 1.5, size 16 is rasterised at 24 and an outline
    // of 1 at 2; inv is then 16 / 24, which brings the glyph's measures back to local units.
    if (k > 0 && std::fabs(k - 1.0f) > 0.02f) {
        raster = std::max(1, int(std::lround(size * k)));
        raster_outline = outline > 0 ? std::max(1, int(std::lround(outline * k))) : 0;
    }
    const float inv = float(size) / float(raster);  // local units per raster pixel
    const bool snap = t.is_translation();
    const Rect2 vp = virt ? virtual_viewport() : Rect2();
    // Snapped glyphs are placed in window pixels, but vertices are stored in layer space, so a
    // virtual layer needs the mapping undone.
    auto to_layer = [&](glm::vec2 device) { return virt ? (device - vp.position()) / layer_scale : device; };
    const Texture* atlas = &font.atlas().texture();
    const float line_h = font.line_height(size);
    // With a plain move, glyphs land on whole device pixels, which keeps pixel faces crisp.
    glm::vec2 origin_dev(0.0f);
    if (snap) {
        const glm::vec2 p = t.xform(baseline);
        origin_dev = glm::round(virt ? vp.position() + p * layer_scale : p);
    }
    float pen = 0, line_y = 0;
    float widest = 0;
    size_t line = 0;
    // Widens the current line's box by two opposite corners given in any order. Lines without a
    // visible glyph keep any false, and draw_text skips them.
    auto ink = [&](glm::vec2 a, glm::vec2 b) {
        if (!_inking) return;
        if (_ink.size() <= line) _ink.resize(line + 1);
        Ink& k = _ink[line];
        const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        k.lo = k.any ? glm::min(k.lo, lo) : lo;
        k.hi = k.any ? glm::max(k.hi, hi) : hi;
        k.any = true;
    };
    for (size_t i = 0; i < s.size();) {
        // decode moves i past the character, so at and i enclose its bytes.
        const size_t at = i;
        const char32_t cp = text::decode(s, i);
        if (cp == U'\n') {
            widest = std::max(widest, pen);
            pen = 0;
            line_y += line_h;
            ++line;
            continue;
        }
        const float adv = font.advance(cp, size);
        if (max_width > 0 && pen + adv > max_width + 0.01f) {
            // Skip to the next line, if any: characters beyond the width are not drawn.
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        // Only the first pass collects the characters; the later ones draw the same string and
        // would repeat it. The boxes do grow with each pass.
        if (_inking && _ink_first_pass) {
            if (_ink.size() <= line) _ink.resize(line + 1);
            _ink[line].text.append(s, at, i - at);
        }
        const Font::Glyph* g = font.glyph(cp, raster, raster_outline);
        if (g && g->visible) {
            const float slot = slot_for(atlas);
            const glm::vec2 uv0(float(g->x), float(g->y)), uv1(float(g->x + g->w), float(g->y + g->h));
            if (snap) {
                // The pen is rounded on its own and then added to the rounded origin, so a glyph's
                // distance from the start of its line does not change with where the text stands.
                const glm::vec2 d(origin_dev.x + std::round(pen * layer_scale) + float(g->left),
                                  origin_dev.y + std::round(line_y * layer_scale) - float(g->top));
                const glm::vec2 p0 = to_layer(d), p1 = to_layer(d + glm::vec2(float(g->w), float(g->h)));
                emit_quad(p0, {p1.x, p0.y}, p1, {p0.x, p1.y}, col, slot, uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y});
                ink(p0, p1);
            } else {
                const glm::vec2 p(baseline.x + pen + float(g->left) * inv, baseline.y + line_y - float(g->top) * inv);
                const float w = float(g->w) * inv, h = float(g->h) * inv;
                emit_quad(t.xform(p), t.xform({p.x + w, p.y}), t.xform({p.x + w, p.y + h}), t.xform({p.x, p.y + h}),
                          col, slot, uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y});
                ink(t.xform(p), t.xform({p.x + w, p.y + h}));
                // Under a rotation two opposite corners do not bound the quad, so the other pair
                // is added as well.
                ink(t.xform({p.x + w, p.y}), t.xform({p.x, p.y + h}));
            }
        }
        pen += adv;
    }
    width_out = std::max(widest, pen);
}

// Returns the width in units of the requested size. Passes run from back to front: shadow,
// outline, face. The shadow uses the outline's thickness too, so that it matches the outlined
// shape.
float Canvas::draw_text(Font& font, glm::vec2 baseline, const std::string& s, int size, Color c, float max_width,
                        const TextStyle* style) {
    if (s.empty() || size <= 0) return 0;
    const Color m = modulate();
    float width = 0;
    float shown = 0.0f;  // the most opaque pass, for the marks
    _inking = marks_wanted();
    _ink_first_pass = true;
    _ink.clear();
    auto pass = [&](glm::vec2 at, Color col, int outline) {
        text_pass(font, at, s, size, col, max_width, outline, width);
        shown = std::max(shown, col.a);
        _ink_first_pass = false;
    };
    if (style) {
        const int outline = std::max(style->outline, 0);
        if (style->shadow.a > 0) pass(baseline + style->shadow_offset, mul(style->shadow, m), outline);
        if (outline > 0 && style->outline_color.a > 0) pass(baseline, mul(style->outline_color, m), outline);
    }
    const Color col = mul(c, m);
    // Without a style this pass runs even for a fully clear colour, so the caller still gets the
    // width.
    if (col.a > 0 || !style) pass(baseline, col, 0);
    if (_inking) {
        _inking = false;
        // One mark per line of text, with a box that encloses the ink of all passes.
        for (Ink& k : _ink) {
            if (!k.any) continue;
            Mark mk;
            mk.kind = Mark::Kind::Text;
            mk.text = std::move(k.text);
            mk.alpha = shown;
            mark_span(std::move(mk), k.lo, k.hi);
        }
        _ink.clear();
    }
    return width;
}

void Canvas::mark_rect(const Transform2D& t, const Rect2& r, float alpha) {
    Span sp;
    for (glm::vec2 p : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.w, r.y), glm::vec2(r.x, r.y + r.h),
                        glm::vec2(r.x + r.w, r.y + r.h)})
        sp.add(t.xform(p));
    mark_fill(sp.lo, sp.hi, alpha);
}

void Canvas::mark_fill(glm::vec2 lo, glm::vec2 hi, float alpha) {
    Mark m;
    m.kind = Mark::Kind::Fill;
    m.alpha = alpha;
    mark_span(std::move(m), lo, hi);
}

// Every mark ends here. While recording it goes into the list as it is; otherwise it is brought to
// window pixels and cut to the clip, and dropped if nothing is left. The corners are expected in
// layer space, with the transform already applied.
void Canvas::mark_span(Mark m, glm::vec2 lo, glm::vec2 hi) {
    if (_recording) {
        m.rect = Rect2(lo, hi - lo);
        _record_list->_marks.push_back(std::move(m));
        return;
    }
    if (!_marking) return;
    const Layer& l = current();
    if (l.space == Space::Virtual) {
        const Rect2 vp = virtual_viewport();
        const float k = virtual_scale();
        lo = vp.position() + lo * k;
        hi = vp.position() + hi * k;
    }
    Rect2 r(lo, hi - lo);
    const Clip clip = layer_clip(l);
    if (clip.on) r = r.intersection(clip.rect);
    if (r.empty()) return;
    m.rect = r;
    m.layer = l.order;
    m.source = _sources.back();
    m.shaded = m.shaded || material() != nullptr;
    // Stores the layer's slot and a running number, from which marks() works out the drawing
    // order.
    _marks.push_back({std::move(m), _current, int(_marks.size())});
}

// Sorts pointers, so the marks are copied once, at the end, and the stored ones keep their
// recording order.
std::vector<Canvas::Mark> Canvas::marks() const {
    std::vector<const StoredMark*> order;
    order.reserve(_marks.size());
    for (const StoredMark& s : _marks) order.push_back(&s);
    // Layers draw by their order, one order's layers in the order first used
    // (their slot), and within a layer as recorded.
    std::stable_sort(order.begin(), order.end(), [&](const StoredMark* a, const StoredMark* b) {
        const int oa = _layers[size_t(a->slot)].order, ob = _layers[size_t(b->slot)].order;
        if (oa != ob) return oa < ob;
        if (a->slot != b->slot) return a->slot < b->slot;
        return a->n < b->n;
    });
    std::vector<Mark> out;
    out.reserve(order.size());
    for (const StoredMark* s : order) out.push_back(s->mark);
    return out;
}

// Returns positions in _layers, sorted by order. The sort is stable and starts from first use, so
// layers of equal order keep that sequence. end_frame, submit and collect all use it, which keeps
// their offsets in agreement.
std::vector<int> Canvas::layer_order() const {
    std::vector<int> order;
    order.reserve(size_t(_used_layers));
    for (int i = 0; i < _used_layers; ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return _layers[size_t(a)].order < _layers[size_t(b)].order; });
    return order;
}

// Joins all layers into one mesh in drawing order. Each layer counts its vertices from zero, so
// its indices are moved up by the vertices before it. Clips and batches are not applied.
void Canvas::collect(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
    vertices.clear();
    indices.clear();
    for (int li : layer_order()) {
        const Layer& l = _layers[size_t(li)];
        const uint32_t base = uint32_t(vertices.size());
        vertices.insert(vertices.end(), l.verts.begin(), l.verts.end());
        for (uint32_t i : l.idx) indices.push_back(base + i);
    }
}

// Lists the draw calls and counts the totals even without a GL device; only the submission depends
// on one. The layers keep their contents until the next begin_frame.
void Canvas::end_frame() {
    _calls.clear();
    _stats = Stats();
    const std::vector<int> order = layer_order();
    int first_index = 0;
    for (int li : order) {
        const Layer& l = _layers[size_t(li)];
        bool any = false;
        for (const Batch& b : l.batches) {
            // submit repeats this same test while it walks through _calls. The two must stay
            // alike, or the batches would be paired with the wrong calls.
            if (b.count <= 0 || (b.clipped && (b.scissor.w <= 0 || b.scissor.h <= 0))) continue;
            DrawCall dc;
            dc.layer = l.order;
            dc.space = l.space;
            // Batches count from the start of their layer and calls from the start of the joint
            // index buffer. After a layer with 30 indices, a batch that starts at 6 becomes 36.
            dc.first_index = first_index + b.first_index;
            dc.index_count = b.count;
            dc.texture_count = b.texture_count;
            dc.clipped = b.clipped;
            dc.scissor = b.scissor;
            dc.material = b.material;
            _calls.push_back(dc);
            any = true;
        }
        if (any) ++_stats.layers;
        // Counted for the whole layer, skipped batches included, because submit uploads layers
        // whole and sizes its buffers from these totals.
        _stats.vertices += int(l.verts.size());
        _stats.indices += int(l.idx.size());
        first_index += int(l.idx.size());
    }
    _stats.draw_calls = int(_calls.size());
    if (GLDevice::available() && !_calls.empty()) submit();
}

// Copies the render target into a texture for materials that read the screen. It works on unit 1,
// since a material's batch needs unit 0 for its one picture. The storage is made anew only when
// the canvas size has changed.
void Canvas::copy_target(const Batch&) {
    if (!_screen_tex) {
        glGenTextures(1, &_screen_tex);
        _screen_tex_size = {0, 0};
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _screen_tex);
    if (_screen_tex_size != _size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _size.x, _size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        _screen_tex_size = _size;
    }
    // What the bound target holds now: everything drawn before this batch.
    GLDevice::set_scissor(false);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, _size.x, _size.y);
}

void Canvas::submit() {
    // If even the plain program cannot be used, nothing is drawn.
    if (!canvas_shader(0).use()) return;
    // The objects are made on the first submission and again for each new context. The vertex
    // array remembers the index buffer and the attribute layout, so it is bound before either is
    // set.
    if (!_vao || _gl_generation != GLDevice::generation()) {
        _gl_generation = GLDevice::generation();
        _screen_tex = 0;  // names of an older context mean nothing now
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, slot)));
    }
    glBindVertexArray(_vao);

    // Every layer's vertices and indices in one upload, in drawing order.
    const std::vector<int> order = layer_order();
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Passing no data asks for fresh storage, so the driver need not wait for draws that still
    // read the previous contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(_stats.vertices) * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(_stats.indices) * sizeof(uint32_t)), nullptr,
                 GL_STREAM_DRAW);
    // Where each layer's vertices begin, indexed by the layer's position in _layers and not by
    // drawing order. The draw call adds it to the indices, so they can be uploaded unchanged.
    std::vector<int> base_vertex(_layers.size(), 0);
    size_t voff = 0, ioff = 0;
    for (int li : order) {
        const Layer& l = _layers[size_t(li)];
        base_vertex[size_t(li)] = int(voff);
        if (!l.verts.empty())
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(voff * sizeof(Vertex)), GLsizeiptr(l.verts.size() * sizeof(Vertex)),
                            l.verts.data());
        if (!l.idx.empty())
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(ioff * sizeof(uint32_t)),
                            GLsizeiptr(l.idx.size() * sizeof(uint32_t)), l.idx.data());
        voff += l.verts.size();
        ioff += l.idx.size();
    }

    GLDevice::set_depth(false, false);
    GLDevice::set_cull(false);
    GLDevice::set_alpha_blend(true);
    glViewport(0, 0, _size.x, _size.y);

    const Rect2 vp = virtual_viewport();
    const float vs = virtual_scale();
    // The texture known to be on each unit, to skip repeated binds. It starts at zero because
    // other code may have bound anything before.
    std::array<unsigned, MAX_TEXTURES> bound{};
    size_t call = 0;
    // The plain program in use (null: a material's, or none yet) and the
    // layer transform it was given.
    Shader* plain = nullptr;
    glm::vec4 xform(0.0f);
    auto use_plain = [&](int slots) {
        Shader& want = canvas_shader(slots);
        // The same program with the same layer transform needs no further setup. Clearing plain
        // forces it, as is done after a material and at each new layer.
        if (plain == &want) return;
        if (!want.use()) return;
        plain = &want;
        // Sampler units are program state; setting them on each use is cheap
        // and survives the program being rebuilt for a new context.
        for (int i = 0; i < slots; ++i) {
            const std::string name = "u_tex[" + std::to_string(i) + "]";
            want.set(name.c_str(), i);
        }
        want.set("u_xform", xform);
    };
    for (int li : order) {
        const Layer& l = _layers[size_t(li)];
        // Takes layer units to clip space, with y turned over because the canvas counts downwards.
        // In a window of 800 by 600, the point (0, 0) becomes (-1, 1) and (400, 300) becomes (0,
        // 0). Virtual layers also include the viewport's scale and corner.
        xform = l.space == Space::Virtual
                    ? glm::vec4(2 * vs / _size.x, -2 * vs / _size.y, -1 + 2 * vp.x / _size.x, 1 - 2 * vp.y / _size.y)
                    : glm::vec4(2.0f / _size.x, -2.0f / _size.y, -1.0f, 1.0f);
        // The next plain batch sets the new layer's transform.
        plain = nullptr;
        for (const Batch& b : l.batches) {
            if (b.count <= 0 || (b.clipped && (b.scissor.w <= 0 || b.scissor.h <= 0))) continue;
            const DrawCall& dc = _calls[call++];
            CanvasMaterial* mat = const_cast<CanvasMaterial*>(b.material);
            // The copy comes before the material's program and picture are set up, and right
            // before the batch is drawn. Noting the copy in bound keeps a later plain batch from
            // assuming its old picture is still on unit 1.
            if (mat && mat->reads_screen()) {
                copy_target(b);
                bound[1] = _screen_tex;
            }
            // If the material cannot be used, the batch is drawn with the plain program, so the
            // shape still appears, unshaded.
            if (mat && mat->_use()) {
                Shader& ms = *mat->_shader_program();
                ms.set("u_xform", xform);
                ms.set("tex", 0);
                ms.set("screen_texture", 1);
                ms.set("screen_size", glm::vec2(_size));
                const Texture* t0 = b.texture_count > 0 ? b.textures[0] : nullptr;
                // A batch without a picture gets a size of 1 by 1, so a shader that divides by it
                // does not divide by zero.
                ms.set("tex_size", t0 ? glm::vec2(float(t0->width()), float(t0->height())) : glm::vec2(1.0f));
                mat->_apply_values();
                plain = nullptr;
            } else {
                use_plain(b.texture_count);
            }
            for (int t = 0; t < b.texture_count; ++t) {
                // gl_id() may upload, which binds on the active unit: select it first.
                glActiveTexture(GL_TEXTURE0 + unsigned(t));
                const unsigned id = b.textures[size_t(t)]->gl_id();
                if (bound[size_t(t)] != id) {
                    glBindTexture(GL_TEXTURE_2D, id);
                    bound[size_t(t)] = id;
                }
            }
            if (b.clipped) {
                // The scissor counts from the bottom of the target and the clip from the top. In a
                // window 600 high, a clip at y 100 with a height of 50 starts at 450.
                GLDevice::set_scissor(true, int(b.scissor.x), _size.y - int(b.scissor.y + b.scissor.h),
                                      int(b.scissor.w), int(b.scissor.h));
            } else {
                GLDevice::set_scissor(false);
            }
            glDrawElementsBaseVertex(GL_TRIANGLES, dc.index_count, GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(size_t(dc.first_index) * sizeof(uint32_t)),
                                     base_vertex[size_t(li)]);
        }
    }
    // Leaves the scissor off, unit 0 active and no vertex array bound, so later GL code does not
    // inherit a clip or alter this canvas's buffers layout.
    GLDevice::set_scissor(false);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    GLDevice::check("Canvas::end_frame");
}

}  // namespace eng
