#pragma once
// The one 2D renderer: everything the interface, flat levels and cutscenes
// draw goes through here and is batched. Shapes and text are recorded as
// triangles with their transform already applied on the CPU; a batch holds
// up to MAX_TEXTURES textures (each vertex names its own), so shapes, text
// from one atlas and a few pictures interleave without breaking the batch.
// Only a change of clipping rectangle, of layer or a ninth texture starts a
// new draw call.
//
// Recording never needs GL: in headless runs end_frame() counts the draw
// calls it would make and submits nothing, so layout and batching are tested
// without a window.
//
// Coordinates are pixels with y down. A layer is either in window pixels
// (the overlay) or on the fixed 1280 × 720 canvas of flat scenes, which is
// scaled to fit the window with its aspect kept (letterboxed) and clipped to
// that area.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/render/Transform2D.h"

namespace eng {

class CanvasMaterial;
class Font;
class Node;
class Texture;

class Canvas {
public:
    enum class Space { Window, Virtual };
    static constexpr float VIRTUAL_W = 1280.0f;
    static constexpr float VIRTUAL_H = 720.0f;
    static constexpr int MAX_TEXTURES = 8;

    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;   // texels of the vertex's texture (atlases grow; texel positions do not move)
        Color color;
        float slot;     // texture slot in its batch + 1; 0 = untextured
    };

    struct TextStyle {
        int outline = 0;  // pixels around each glyph
        Color outline_color = Color(0, 0, 0, 1);
        Color shadow = Color(0, 0, 0, 0);  // drawn first, under the outline, when alpha > 0
        glm::vec2 shadow_offset = {2, 2};
    };

    // One draw call as end_frame() made it (or would make it without GL).
    struct DrawCall {
        int layer = 0;
        Space space = Space::Window;
        int first_index = 0, index_count = 0;
        int texture_count = 0;
        bool clipped = false;
        Rect2 scissor;  // window pixels, top-left origin
        const CanvasMaterial* material = nullptr;
    };

    struct Stats {
        int draw_calls = 0;
        int layers = 0;
        int vertices = 0;
        int indices = 0;
    };

    // What a frame drew where, for layout checks: each line of text and each
    // filled shape (rectangle, disc, polygon, picture, raw triangles) as its
    // bounding rectangle in window pixels, cut to the clip in force. Lines,
    // outlines and arcs leave none: they cover nothing.
    struct Mark {
        enum class Kind { Text, Fill };
        Kind kind = Kind::Fill;
        std::string text;     // the line as drawn (characters cut by a width are not in it)
        Rect2 rect;           // window pixels
        float alpha = 1.0f;   // the colour's, with the modulate in force
        int layer = 0;        // the layer's order
        const Node* source = nullptr;  // who drew it (push_source)
        bool shaded = false;  // drawn through a material (what it shows is the shader's)
    };

    // Drawing kept for replay: a control records its drawing once when it
    // asks for a redraw and the canvas replays it every frame under the
    // control's transform and modulate. Positions are in the recorder's own
    // space; clipping is not recorded (the replayer's clip applies).
    class List {
    public:
        void clear() {
            _verts.clear();
            _idx.clear();
            _runs.clear();
            _marks.clear();
        }
        bool empty() const { return _idx.empty(); }
        int vertex_count() const { return int(_verts.size()); }

    private:
        friend class Canvas;
        struct Run {
            int first = 0, count = 0;
            const Texture* tex = nullptr;
        };
        std::vector<Vertex> _verts;
        std::vector<uint32_t> _idx;
        std::vector<Run> _runs;
        std::vector<Mark> _marks;  // in the list's own space
    };

    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Starts recording a frame for a target of `size` pixels (the window's
    // drawable size, or a render target's). Drops what the last frame recorded.
    void begin_frame(glm::ivec2 size);
    // Draws every layer in ascending order onto the bound framebuffer, when a
    // GL context exists; always fills stats() and draw_calls().
    void end_frame();
    const Stats& stats() const { return _stats; }
    const std::vector<DrawCall>& draw_calls() const { return _calls; }
    glm::ivec2 target_size() const { return _size; }
    // The recorded geometry in drawing order (indices count from the first
    // vertex returned), in each layer's own space; for tests and tools.
    void collect(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const;

    // Later drawing goes to the layer `order` in `space` (lower orders are
    // drawn first; one order in both spaces draws in the order first used).
    // Frames start on layer 0 in window pixels.
    void set_layer(int order, Space space = Space::Window);
    int layer() const;
    Space space() const;

    // The 1280 × 720 canvas inside the window: its scale and its rectangle in window pixels.
    float virtual_scale() const;
    Rect2 virtual_viewport() const;
    // Maps a window pixel (a mouse or touch position) onto the 1280 × 720 canvas.
    glm::vec2 window_to_virtual(glm::vec2 p) const;

    // Per-element transform, combined with the one in force (t applies first).
    void push_transform(const Transform2D& t);
    void pop_transform();
    // Replaces the transform in force until the matching pop.
    void set_transform(const Transform2D& t);
    const Transform2D& transform() const { return _xforms.back(); }
    // Clipping to a rectangle given in the current transform's space
    // (rotated rectangles clip to their bounding box), intersected with the
    // clip in force.
    void push_clip(const Rect2& r);
    void pop_clip();
    // Multiplies every colour drawn until the matching pop (inherited modulate).
    void push_modulate(Color c);
    void pop_modulate();
    Color modulate() const { return _modulates.back(); }
    // Shades what is drawn until the matching pop with the material (null:
    // the plain canvas program). The material must outlive the frame.
    // Drawing is recorded into a List plainly; replaying the list under a
    // material shades it.
    void push_material(const CanvasMaterial* material);
    void pop_material();
    const CanvasMaterial* material() const { return _materials.back(); }

    // Filled, or an outline of `width` pixels centred on the edge (a width of
    // 1 or less lies just inside the rectangle, on its own edge pixels).
    void draw_rect(const Rect2& r, Color c, bool filled = true, float width = 1.0f);
    // A filled disc; segments 0 picks enough for a round look at its size.
    void draw_circle(glm::vec2 center, float radius, Color c, int segments = 0);
    // An arc of `segments` straight pieces from angle `from` to `to` (radians,
    // +x toward +y); a full turn closes it.
    void draw_arc(glm::vec2 center, float radius, float from, float to, int segments, Color c,
                  float width = 1.0f);
    void draw_line(glm::vec2 a, glm::vec2 b, Color c, float width = 1.0f);
    // Mitred joints; `closed` joins the last point back to the first.
    void draw_polyline(std::span<const glm::vec2> points, Color c, float width = 1.0f, bool closed = false);
    // Filled, convex or concave (ear clipping).
    void draw_polygon(std::span<const glm::vec2> points, Color c);
    // Filled with one colour per point, blended across the inside.
    void draw_polygon(std::span<const glm::vec2> points, std::span<const Color> colors);
    // The whole texture, or the region `src` (texels), stretched over `dst`, multiplied by `tint`.
    void draw_texture(const Texture& tex, const Rect2& dst, Color tint = Color());
    void draw_texture_region(const Texture& tex, const Rect2& dst, const Rect2& src, Color tint = Color());

    // Text with the left end of its baseline at `baseline`. Characters that
    // would end beyond `max_width` (when > 0) are not drawn. A newline starts
    // a new line one line height lower. Returns the width drawn.
    float draw_text(Font& font, glm::vec2 baseline, const std::string& text, int size, Color c,
                    float max_width = -1.0f, const TextStyle* style = nullptr);

    // Until end_list(), drawing goes into `list` (cleared first) instead of
    // the frame, with the identity transform and no modulate. Lists do not nest.
    void begin_list(List& list);
    void end_list();
    // Replays a list under the current transform, modulate and clip (a plain
    // move is rounded to whole pixels, as text is when drawn directly).
    void draw_list(const List& list);

    // --- marks ----------------------------------------------------------------------------
    // While marking is on, drawing leaves its marks (see Mark); a list keeps
    // the marks of what it recorded, so replaying it marks as well. Off, a
    // frame pays nothing for them.
    void set_marking(bool on) { _marking = on; }
    bool marking() const { return _marking; }
    // The node whose drawing follows, until the matching pop (the interface
    // pushes each control it draws).
    void push_source(const Node* source) { _sources.push_back(source); }
    void pop_source() {
        if (_sources.size() > 1) _sources.pop_back();
    }
    // This frame's marks in drawing order: layers bottom first, then as drawn.
    std::vector<Mark> marks() const;

    // Raw triangles (positions in the current transform's space), for
    // callers with their own meshes; `tex` may be null.
    void draw_triangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                        const Texture* tex = nullptr);

private:
    struct Batch {
        int first_index = 0, count = 0;
        std::array<const Texture*, MAX_TEXTURES> textures{};
        int texture_count = 0;
        bool clipped = false;
        Rect2 scissor;
        const CanvasMaterial* material = nullptr;
    };
    struct Layer {
        int order = 0;
        int seq = 0;
        Space space = Space::Window;
        std::vector<Vertex> verts;
        std::vector<uint32_t> idx;
        std::vector<Batch> batches;
    };
    struct Clip {
        bool on = false;
        Rect2 rect;  // window pixels
    };

    Layer& current() { return _recording ? _record_layer : _layers[size_t(_current)]; }
    std::vector<int> layer_order() const;
    // Prepares the current batch for `tex` and returns its slot value (0 = none).
    float slot_for(const Texture* tex);
    Clip layer_clip(const Layer& l) const;
    void emit_quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, Color c, float slot = 0,
                   glm::vec2 uv0 = {}, glm::vec2 uv1 = {}, glm::vec2 uv2 = {}, glm::vec2 uv3 = {});
    void text_pass(Font& font, glm::vec2 baseline, const std::string& text, int size, Color c, float max_width,
                   int outline, float& width_out);
    void submit();
    // Marks a shape whose corners (in the layer's or the list's space) span lo..hi.
    bool marks_wanted() const { return _marking || _recording; }
    void mark_fill(glm::vec2 lo, glm::vec2 hi, float alpha);
    // The same for a rectangle drawn under the transform `t`.
    void mark_rect(const Transform2D& t, const Rect2& r, float alpha);
    void mark_span(Mark m, glm::vec2 lo, glm::vec2 hi);
    // Copies the bound target into the screen texture (screen-reading materials).
    void copy_target(const Batch& b);

    glm::ivec2 _size{0, 0};
    std::vector<Layer> _layers;
    int _used_layers = 0;
    int _current = 0;
    std::vector<Transform2D> _xforms;
    std::vector<Clip> _clips;
    std::vector<Color> _modulates;
    std::vector<const CanvasMaterial*> _materials;
    std::vector<uint32_t> _scratch;
    Stats _stats;
    std::vector<DrawCall> _calls;

    // Recording into a List: its geometry is gathered in a scratch layer
    // whose batches each hold one texture (a run), then moved into the list.
    bool _recording = false;
    List* _record_list = nullptr;
    Layer _record_layer;
    std::vector<Transform2D> _saved_xforms;
    std::vector<Color> _saved_modulates;

    // Marks of the frame, with their layer slot and order of drawing.
    struct StoredMark {
        Mark mark;
        int slot = 0;
        int n = 0;
    };
    bool _marking = false;
    std::vector<StoredMark> _marks;
    std::vector<const Node*> _sources{nullptr};
    // The ink of the text being drawn, one entry per line (every pass adds to it).
    struct Ink {
        bool any = false;
        glm::vec2 lo{0.0f}, hi{0.0f};  // the layer's or the list's space
        std::string text;
    };
    std::vector<Ink> _ink;
    bool _inking = false;
    bool _ink_first_pass = false;

    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    // The copy of the target that screen-reading materials sample.
    unsigned _screen_tex = 0;
    glm::ivec2 _screen_tex_size{0, 0};
    uint32_t _gl_generation = 0;
};

}  // namespace eng
