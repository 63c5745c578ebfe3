/*
 * Checks the draw-recording canvas without a GPU context, by reading back what a frame recorded
 * instead of looking at pixels. Shapes, text and textures are recorded after begin_frame;
 * end_frame turns them into batches, and the tests then inspect the draw calls, the statistics or
 * the collected vertices. Marks, by contrast, are read here while the frame is still open. The
 * font and the white picture are shared between tests, so glyphs made by one test stay cached for
 * the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/CanvasMaterial.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {
// Built on the first call and kept until the program ends. Since tests share its glyph cache, a
// test on rasterisation has to compare counts before and after a step, not against a fixed number.
Font& font() {
    static std::shared_ptr<Font> f = Font::create_default("");
    return *f;
}

// A frame's vertices and indices copied out of the canvas; each three indices form one triangle.
struct Geometry {
    std::vector<Canvas::Vertex> v;
    std::vector<uint32_t> i;
    // Sums half the absolute cross product of two edges per triangle, so winding does not matter.
    // Overlapping triangles count twice, which is what lets the outline test notice a corner
    // covered more than once. With no indices the loop does not run and the area is 0.
    float area() const {
        float sum = 0;
        for (size_t k = 0; k + 2 < i.size(); k += 3) {
            const glm::vec2 a = v[i[k]].pos, b = v[i[k + 1]].pos, c = v[i[k + 2]].pos;
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
        }
        return sum;
    }
};

Geometry geometry(const Canvas& c) {
    Geometry g;
    c.collect(g.v, g.i);
    return g;
}

// One static texture, so repeated draws refer to the same object and take up one texture slot
// rather than several.
Texture& picture() {
    static Texture t(Image(8, 8, Color(1, 1, 1, 1)));
    return t;
}
}  // namespace

// The expected texture count of 2 also shows that rectangles, lines, circles and polygons bring no
// texture of their own into the batch.
TEST(Canvas, ShapesTextAndAPictureShareOneDrawCall) {
    Canvas c;
    c.begin_frame({1280, 720});
    c.draw_rect({10, 10, 100, 40}, Color(0.1f, 0.1f, 0.1f, 0.9f));
    // With the filled flag false the last argument is the line width, here an outline of 2 pixels.
    c.draw_rect({10, 10, 100, 40}, Color(1, 1, 1, 1), false, 2);
    c.draw_text(font(), {20, 40}, "门牌 05:00", 23, Color(1, 1, 1, 1));
    c.draw_circle({300, 300}, 3.4f, Color(0, 0, 0, 0.75f));
    c.draw_texture(picture(), {400, 400, 64, 64});
    c.draw_line({0, 0}, {50, 50}, Color(1, 0, 0, 1), 4);
    // A concave arrowhead: the notch at (0, 4) lies inside the line joining the two corners at y =
    // 16. Only the batching is checked here, not the filled area.
    const glm::vec2 arrow[] = {{0, -30}, {24, 16}, {0, 4}, {-24, 16}};
    c.draw_polygon(arrow, Color(0.96f, 0.22f, 0.16f, 0.92f));
    c.draw_text(font(), {20, 80}, "你被留在了砂潮边境", 26, Color(1, 1, 1, 1), -1,
                nullptr);
    c.end_frame();
    EXPECT_EQ(c.stats().draw_calls, 1);
    EXPECT_EQ(c.draw_calls()[0].texture_count, 2);  // the glyph atlas and the picture
}

TEST(Canvas, ANinthTextureAClipOrALayerStartsANewDrawCall) {
    std::vector<std::unique_ptr<Texture>> textures;
    // Nine separate objects with equal pixels: textures are told apart by identity, not by
    // content, or these would all fit in one call.
    for (int i = 0; i < 9; ++i) textures.push_back(std::make_unique<Texture>(Image(2, 2, Color(1, 1, 1, 1))));
    Canvas c;
    c.begin_frame({800, 600});
    for (auto& t : textures) c.draw_texture(*t, {0, 0, 10, 10});
    c.end_frame();
    EXPECT_EQ(c.stats().draw_calls, 2);

    // Starting a new frame drops the previous frame's calls, so the count begins again from zero.
    // The sequence is one rectangle before the clip, two under it and one after it, giving 1 + 1 +
    // 1 calls.
    c.begin_frame({800, 600});
    c.draw_rect({0, 0, 10, 10}, Color());
    c.push_clip({5, 5, 100, 100});
    c.draw_rect({0, 0, 10, 10}, Color());
    // Both clipped rectangles reach y = 10 and the clip starts at y = 5, so part of each stays
    // visible and they share one call.
    c.draw_rect({20, 0, 10, 10}, Color());
    c.pop_clip();
    c.draw_rect({0, 0, 10, 10}, Color());
    c.end_frame();
    // Fatal on failure, because the checks below index up to the third call.
    ASSERT_EQ(c.stats().draw_calls, 3);
    EXPECT_TRUE(c.draw_calls()[1].clipped);
    EXPECT_EQ(c.draw_calls()[1].scissor, Rect2(5, 5, 100, 100));
    EXPECT_FALSE(c.draw_calls()[2].clipped);
}

// Layers are recorded as 40, 5, 20, 5 and must come out as 5, 20, 40, with the second visit to 5
// adding to the first.
TEST(Canvas, LayersDrawInOrderWhateverTheRecordingOrder) {
    Canvas c;
    c.begin_frame({1280, 720});
    c.set_layer(40);
    c.draw_rect({0, 0, 1, 1}, Color());
    c.set_layer(5);
    c.draw_rect({0, 0, 2, 2}, Color());
    c.set_layer(20);
    c.draw_rect({0, 0, 3, 3}, Color());
    c.set_layer(5);  // back to an existing layer: appends to it
    c.draw_rect({0, 0, 4, 4}, Color());
    c.end_frame();
    ASSERT_EQ(c.stats().draw_calls, 3);
    EXPECT_EQ(c.draw_calls()[0].layer, 5);
    // Two rectangles of six indices each, which shows that both visits to layer 5 ended up in one
    // call.
    EXPECT_EQ(c.draw_calls()[0].index_count, 12);
    EXPECT_EQ(c.draw_calls()[1].layer, 20);
    EXPECT_EQ(c.draw_calls()[2].layer, 40);
    EXPECT_EQ(c.stats().layers, 3);
}

TEST(Canvas, TheHudFrameFitsInAFewDrawCalls) {
    // Everything the HUD shows at once: the doorplate, the vitals, the boss
    // bar, the crosshair, eleven action buttons with their picture and
    // caption, a toast, the item bar and a dialogue box with portrait.
    Texture compass(Image(64, 64, Color(1, 1, 1, 1)));
    Canvas c;
    c.begin_frame({1280, 720});
    c.set_layer(20);
    // Doorplate.
    c.push_transform(Transform2D::translation({16, 16}));
    c.draw_rect({0, 0, 310, 84}, Color(0.02f, 0.025f, 0.035f, 0.82f));
    c.draw_rect({0, 0, 310, 84}, Color(0.35f, 0.33f, 0.29f, 0.9f), false, 2);
    // 64 separate 5-pixel squares, drawn singly to load the batch with many small shapes.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) c.draw_rect({12.0f + x * 5, 22.0f + y * 5, 5, 5}, Color(1, 1, 1, 1));
    c.draw_text(font(), {62, 32}, "门牌 05:00", 23, Color(1, 1, 1, 1));
    c.draw_text(font(), {246, 30}, "3D", 18, Color(0.4f, 0.4f, 0.3f, 1));
    c.draw_rect({62, 44, 232, 20}, Color(0.035f, 0.04f, 0.05f, 1));
    c.draw_rect({64, 46, 228, 16}, Color(0.6f, 0.7f, 0.5f, 0.9f));
    // Nine dividers cut the 232-pixel bar into ten parts of 23.2 pixels; the first stands at 62 +
    // 23.2 = 85.2.
    for (int i = 1; i <= 9; ++i) c.draw_line({62 + 23.2f * i, 46}, {62 + 23.2f * i, 62}, Color(0, 0, 0, 0.35f), 1);
    c.pop_transform();
    // Vitals, boss bar, crosshair.
    c.push_transform(Transform2D::translation({433, 600}));
    c.draw_text(font(), {180, 16}, "击杀 12", 21, Color(0.8f, 0.6f, 0.3f, 1));
    c.draw_rect({0, 26, 414, 6}, Color(0.03f, 0.035f, 0.045f, 0.84f));
    c.draw_rect({0, 38, 414, 22}, Color(0.03f, 0.035f, 0.045f, 0.84f));
    c.pop_transform();
    c.push_transform(Transform2D::translation({430, 10}));
    c.draw_rect({0, 0, 420, 38}, Color(0.03f, 0.015f, 0.02f, 0.8f));
    c.draw_text(font(), {8, 15}, "成年黑暗纪元", 16, Color(0.7f, 0.66f, 0.55f, 1));
    c.draw_text(font(), {340, 15}, "120 / 120", 14, Color(0.4f, 0.4f, 0.34f, 1));
    c.pop_transform();
    c.draw_circle({640, 360}, 3.4f, Color(0, 0, 0, 0.75f));
    c.draw_circle({640, 360}, 1.5f, Color(0.95f, 0.93f, 0.86f, 0.95f));
    for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
        c.draw_line(glm::vec2(640, 360) + d * 7.0f, glm::vec2(640, 360) + d * 15.0f, Color(0, 0, 0, 0.75f), 4);
        c.draw_line(glm::vec2(640, 360) + d * 7.0f, glm::vec2(640, 360) + d * 15.0f, Color(1, 1, 1, 0.95f), 1.8f);
    }
    // Action buttons: tinted picture, ring, caption.
    const char* captions[] = {"互动", "手电", "开火", "换弹", "跳", "蹲", "翻面", "模式", "左火", "瞄准", "拾取"};
    for (int i = 0; i < 11; ++i) {
        // Four buttons to a row, using integer division for the row: i = 10 gives column 2, row 2,
        // so the last button is at (1080, 560).
        const glm::vec2 p(900.0f + (i % 4) * 90.0f, 380.0f + (i / 4) * 90.0f);
        c.draw_texture(compass, {p.x, p.y, 80, 80}, Color(0.9f, 0.8f, 0.6f, 0.8f));
        // A full turn makes the arc a closed ring. Radius 38 plus half the width of 2 reaches 39,
        // just inside the 80-pixel picture.
        c.draw_arc(p + glm::vec2(40, 40), 38, 0, 6.2831853f, 32, Color(0.7f, 0.66f, 0.55f, 1), 2);
        Canvas::TextStyle st;
        st.outline = 2;
        c.draw_text(font(), p + glm::vec2(22, 48), captions[i], 18, Color(1, 1, 1, 1), -1, &st);
    }
    // Toast and dialogue box.
    Canvas::TextStyle shadowed;
    shadowed.shadow = Color(0, 0, 0, 0.75f);
    c.draw_rect({440, 120, 400, 44}, Color(0.05f, 0.06f, 0.08f, 0.9f));
    c.draw_text(font(), {460, 150}, "把可乐丢在地上了。", 22, Color(0.55f, 0.82f, 0.79f, 1), -1, &shadowed);
    c.draw_rect({100, 500, 1080, 180}, Color(0.05f, 0.06f, 0.08f, 0.94f));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.draw_rect({120.0f + x * 7, 520.0f + y * 7, 7, 7}, Color(0.8f, 0.7f, 0.6f, 1));
    c.draw_text(font(), {260, 560}, "潘子：这层楼的门牌在往回走，我们得快点。", 26, Color(1, 1, 1, 1), -1, &shadowed);
    c.draw_text(font(), {1150, 660}, "▼", 18, Color(1, 1, 1, 1));
    c.end_frame();
    EXPECT_LE(c.stats().draw_calls, 30);
    EXPECT_LE(c.stats().draw_calls, 2);  // one batch in practice: atlas + compass share it
}

TEST(Canvas, TransformsApplyPerElementAndPopRestores) {
    Canvas c;
    c.begin_frame({1280, 720});
    // The outer move applies last: a point goes through the inner scale, turn and move first, then
    // through this translation.
    c.push_transform(Transform2D::translation({100, 50}));
    c.push_transform(Transform2D::make({10, 0}, 3.14159265f / 2, {2, 1}));
    c.draw_rect({0, 0, 10, 5}, Color());
    c.pop_transform();
    c.draw_rect({0, 0, 1, 1}, Color());
    c.pop_transform();
    // The stack is already empty here, so this pop must leave the identity in place; the third
    // rectangle landing at x = 0 proves it.
    c.pop_transform();  // one pop too many is harmless
    c.draw_rect({0, 0, 1, 1}, Color());
    c.end_frame();
    const Geometry g = geometry(c);
    // Three rectangles of four vertices each, so v[4] and v[8] are the first corners of the second
    // and third, and v[2] is the corner diagonally opposite v[0].
    ASSERT_EQ(g.v.size(), 12u);
    // (10, 5) scaled by (2, 1) is (20, 5), turned a quarter is (-5, 20), moved by (110, 50).
    EXPECT_NEAR(g.v[2].pos.x, 105.0f, 1e-3f);
    EXPECT_NEAR(g.v[2].pos.y, 70.0f, 1e-3f);
    EXPECT_NEAR(g.v[4].pos.x, 100.0f, 1e-4f);
    EXPECT_NEAR(g.v[4].pos.y, 50.0f, 1e-4f);
    EXPECT_NEAR(g.v[8].pos.x, 0.0f, 1e-4f);
    // The inverse undoes the placement (controls hit-test through it).
    const Transform2D t = Transform2D::make({10, 0}, 0.7f, {2, -1});
    const glm::vec2 back = t.inverse().xform(t.xform({3, 4}));
    EXPECT_NEAR(back.x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.y, 4.0f, 1e-4f);
}

TEST(Canvas, OutlinesCoverTheirBandOnceAndShapesTheirArea) {
    Canvas c;
    c.begin_frame({1280, 720});
    // At half opacity a spot covered twice would look darker. The band should measure 5616 - 4416
    // = 1200; four corner squares of 4 × 4 covered twice would add 64 and fail the check.
    c.draw_rect({10, 10, 100, 50}, Color(1, 1, 1, 0.5f), false, 4);
    c.end_frame();
    // A 4-pixel band centred on the edge of 100 × 50: outer 104 × 54, inner 96 × 46.
    EXPECT_NEAR(geometry(c).area(), 104 * 54 - 96 * 46, 0.01f);

    c.begin_frame({1280, 720});
    c.draw_circle({0, 0}, 50, Color());
    c.end_frame();
    // Triangles inside a circle always fall a little short of its true area, so one percent is
    // allowed.
    EXPECT_NEAR(geometry(c).area(), 3.14159f * 2500, 3.14159f * 2500 * 0.01f);

    c.begin_frame({1280, 720});
    c.draw_arc({0, 0}, 40, 0, 3.14159265f, 16, Color(), 8);  // half a ring of width 8
    c.end_frame();
    // Width 8 around radius 40 runs from 36 to 44, so half the ring is about 1005. The slack
    // covers the 16 straight pieces standing in for the curve.
    EXPECT_NEAR(geometry(c).area(), 3.14159f * (44 * 44 - 36 * 36) / 2, 30.0f);

    c.begin_frame({1280, 720});
    const glm::vec2 pts[] = {{0, 0}, {100, 0}, {100, 100}};
    c.draw_polyline(pts, Color(), 2);  // two segments with a mitred corner
    c.end_frame();
    // Two segments of length 100 and width 2. A mitre adds on the outside of the corner what it
    // takes from the inside, so the total stays at 400.
    EXPECT_NEAR(geometry(c).area(), 200 * 2, 2.0f);

    c.begin_frame({1280, 720});
    c.draw_rect({0, 0, 10, 10}, Color(1, 1, 1, 0));  // invisible: nothing recorded
    // A negative width is dropped just like a fully transparent colour, so the frame ends with no
    // calls at all.
    c.draw_rect({0, 0, -5, 10}, Color());
    c.end_frame();
    EXPECT_EQ(c.stats().draw_calls, 0);
}

TEST(Canvas, TextStopsAtItsMaxWidthAndSnapsToPixels) {
    Canvas c;
    Font& f = font();
    c.begin_frame({1280, 720});
    // The last argument limits the width: 50 holds three 16-pixel characters, and a fourth would
    // need 64. The returned width is that of the drawn part, 48. The position is fractional on
    // purpose, to test the rounding below.
    const float w = c.draw_text(f, {10.4f, 100.6f}, "一二三四五六", 16, Color(), 50);
    c.end_frame();
    EXPECT_EQ(w, 48.0f);
    const Geometry g = geometry(c);
    EXPECT_EQ(g.v.size(), 3u * 4u);  // three characters drawn
    for (const Canvas::Vertex& v : g.v) {
        EXPECT_EQ(v.pos.x, std::round(v.pos.x));
        EXPECT_EQ(v.pos.y, std::round(v.pos.y));
    }
    // Outline and shadow are extra passes under the text, in the same batch.
    Canvas::TextStyle st;
    st.outline = 2;
    st.shadow = Color(0, 0, 0, 0.5f);
    c.begin_frame({1280, 720});
    c.draw_text(f, {10, 100}, "砂潮", 26, Color(), -1, &st);
    c.end_frame();
    // Three passes (shadow, outline, face) over two characters with four vertices each make 24.
    EXPECT_EQ(geometry(c).v.size(), 3u * 2u * 4u);
    EXPECT_EQ(c.stats().draw_calls, 1);
}

TEST(Canvas, VirtualCanvasIsLetterboxedAndClipped) {
    Canvas c;
    c.begin_frame({1920, 1080});
    // The virtual canvas is 1280 × 720 and takes the smaller of the two window ratios; here both
    // are 1.5, so no bars appear.
    EXPECT_FLOAT_EQ(c.virtual_scale(), 1.5f);
    EXPECT_EQ(c.virtual_viewport(), Rect2(0, 0, 1920, 1080));
    c.begin_frame({1000, 1000});
    // For a square window the width decides: 1000 / 1280 = 0.78125, less than 1000 / 720. The
    // height becomes 562.5 and each bar (1000 - 562.5) / 2 = 218.75, rounded to 219.
    EXPECT_FLOAT_EQ(c.virtual_scale(), 1000.0f / 1280.0f);
    const Rect2 vp = c.virtual_viewport();
    EXPECT_EQ(vp.x, 0);
    EXPECT_NEAR(vp.y, 219, 0.5f);
    EXPECT_NEAR(vp.h, 562.5f, 0.01f);
    const glm::vec2 centre = c.window_to_virtual({500, 500});
    // The tolerances absorb the rounded bar: (500 - 219) / 0.78125 is about 359.7, not exactly
    // 360.
    EXPECT_NEAR(centre.x, 640, 0.5f);
    EXPECT_NEAR(centre.y, 360, 1.0f);
    c.set_layer(40, Canvas::Space::Virtual);
    c.draw_rect({0, 0, 1280, 720}, Color(0.02f, 0.02f, 0.04f, 1));
    c.push_clip({0, 0, 640, 360});
    c.draw_rect({0, 0, 10, 10}, Color());
    c.pop_clip();
    c.end_frame();
    ASSERT_EQ(c.stats().draw_calls, 2);
    // No clip was pushed for this rectangle; a virtual layer is cut to the viewport by itself, so
    // nothing spills into the bars.
    EXPECT_TRUE(c.draw_calls()[0].clipped);
    EXPECT_EQ(c.draw_calls()[0].scissor, vp);
    // A clip on the virtual canvas becomes window pixels: half of the viewport.
    EXPECT_NEAR(c.draw_calls()[1].scissor.w, 500, 0.5f);
    EXPECT_NEAR(c.draw_calls()[1].scissor.y, vp.y, 0.5f);
}

TEST(Canvas, TexturesWaitForAContextAndRenderTargetsReadUpright) {
    // Headless: nothing uploads, nothing fails.
    Texture t(Image(4, 4, Color(1, 0, 0, 1)), Texture::Filter::Nearest, true);
    EXPECT_EQ(t.gl_id(), 0u);
    EXPECT_FALSE(t.uploaded());
    // The 2 × 2 patch at (1, 1) covers pixels 1 and 2 on both axes, so (2, 2) is its last changed
    // pixel and (3, 3) must keep the old colour.
    t.update_region(1, 1, Image(2, 2, Color(0, 1, 0, 1)));
    EXPECT_EQ(t.image().get_pixel(2, 2), Color(0, 1, 0, 1));
    EXPECT_EQ(t.image().get_pixel(3, 3), Color(1, 0, 0, 1));
    // A flipped texture (a render target's colour) is sampled bottom-up.
    auto rt = Texture::gpu_only(16, 8);
    Canvas c;
    c.begin_frame({100, 100});
    c.draw_texture_region(*rt, {0, 0, 16, 8}, {0, 0, 16, 2});
    c.end_frame();
    const Geometry g = geometry(c);
    // Texture coordinates are in texels here. On a height of 8, the region from y = 0 to 2 is read
    // as 8 - 0 = 8 at the top and 8 - 2 = 6 at the bottom.
    EXPECT_EQ(g.v[0].uv.y, 8.0f);
    EXPECT_EQ(g.v[2].uv.y, 6.0f);
}

TEST(Canvas, RecordedListsReplayUnderTheCurrentTransformAndModulate) {
    Canvas c;
    Canvas::List list;
    c.begin_frame({1280, 720});
    c.push_transform(Transform2D::translation({500, 500}));  // not part of the recording
    // A list keeps coordinates relative to the transform in force when recording starts; otherwise
    // the 500-pixel offset would appear in the replays below.
    c.begin_list(list);
    c.draw_rect({0, 0, 10, 10}, Color(1, 0, 0, 1));
    c.draw_texture(picture(), {10, 0, 8, 8});
    c.draw_text(font(), {0, 30}, "门牌", 16, Color(1, 1, 1, 1));
    c.end_list();
    c.pop_transform();
    EXPECT_FALSE(list.empty());
    c.end_frame();
    EXPECT_EQ(c.stats().draw_calls, 0);  // recording draws nothing by itself

    c.begin_frame({1280, 720});
    c.draw_rect({0, 0, 1, 1}, Color());
    // The fractional move must be rounded as a whole, to (100, 21), so that replayed text stays on
    // whole pixels.
    c.push_transform(Transform2D::translation({100.4f, 20.6f}));
    c.push_modulate(Color(1, 1, 1, 0.5f));
    c.draw_list(list);
    c.pop_modulate();
    c.pop_transform();
    // The second replay runs after the modulate was popped, so it shows that the first one left
    // the list's own colours unchanged.
    c.push_transform(Transform2D::translation({300, 0}));
    c.draw_list(list);
    c.pop_transform();
    c.end_frame();
    EXPECT_EQ(c.stats().draw_calls, 1);  // replays join the frame's batch
    const Geometry g = geometry(c);
    // Four vertices for the plain rectangle, then the whole list twice; the first replay therefore
    // starts at v[4].
    ASSERT_EQ(g.v.size(), 4u + 2u * size_t(list.vertex_count()));
    EXPECT_EQ(g.v[4].pos, glm::vec2(100, 21));  // rounded move
    EXPECT_EQ(g.v[4].color, Color(1, 0, 0, 0.5f));
    const size_t second = 4 + size_t(list.vertex_count());
    EXPECT_EQ(g.v[second].pos, glm::vec2(300, 0));
    EXPECT_EQ(g.v[second].color, Color(1, 0, 0, 1));
    // Texture slots are given anew by the replaying batch.
    for (const Canvas::Vertex& v : g.v) EXPECT_LE(v.slot, 2.0f);
}

TEST(Canvas, TextOnTheScaledFlatCanvasIsRasterisedAtItsScreenSize) {
    Font& f = font();
    Canvas c;
    c.begin_frame({1920, 1080});  // the flat canvas is drawn 1.5 times larger
    c.set_layer(0, Canvas::Space::Virtual);
    // Size 16 on a canvas scaled by 1.5 calls for a glyph made at 24 pixels, while the returned
    // width stays in virtual units.
    const float w = c.draw_text(f, {100, 100}, "门", 16, Color());
    c.end_frame();
    EXPECT_EQ(w, 16.0f);  // layout stays at the requested size
    const int before = f.rasterised_count();
    f.glyph(U'门', 24);  // already made for the frame above
    EXPECT_EQ(f.rasterised_count(), before);
    const Geometry g = geometry(c);
    ASSERT_EQ(g.v.size(), 4u);
    // The first two vertices are the ends of one horizontal edge, so their distance is the quad's
    // width in virtual units; times 1.5 it must equal the width of the 24-pixel glyph.
    const float quad_w = g.v[1].pos.x - g.v[0].pos.x;
    EXPECT_NEAR(quad_w * 1.5f, float(f.glyph(U'门', 24)->w), 1e-3f);  // one atlas texel per screen pixel
    EXPECT_NEAR(g.v[0].pos.x * 1.5f, std::round(g.v[0].pos.x * 1.5f), 1e-3f);  // on whole screen pixels
}

// Drawing under a material is batched by material; a shader that reads the
// target gets a batch (and a fresh copy of the target) for each draw;
// shapes under a material sample a white texel; popping returns to plain.
TEST(Canvas, MaterialsStartTheirOwnBatches) {
    CanvasMaterial tint("tint", "#version 330 core\nin vec2 uv; in vec4 color; uniform sampler2D tex;\n"
                                "out vec4 frag; void main() { frag = texture(tex, uv) * color; }\n");
    CanvasMaterial blur("blur", "#version 330 core\nuniform sampler2D screen_texture; uniform vec2 screen_size;\n"
                                "out vec4 frag; void main() { frag = texture(screen_texture, gl_FragCoord.xy / screen_size); }\n");
    EXPECT_FALSE(tint.reads_screen());
    EXPECT_TRUE(blur.reads_screen());
    Canvas c;
    c.begin_frame({640, 360});
    c.draw_rect({0, 0, 10, 10}, Color(1, 0, 0, 1));
    // The material is handed over by address, and the recorded calls still hold that pointer when
    // they are compared below, so it has to outlive the frame's use.
    c.push_material(&tint);
    c.draw_texture(picture(), {0, 0, 8, 8});
    c.draw_texture(picture(), {10, 0, 8, 8});
    // This shape samples the white texel instead of the picture, so under the material it needs a
    // batch of its own.
    c.draw_rect({20, 0, 4, 4}, Color(0, 1, 0, 1));
    c.pop_material();
    c.push_material(&blur);
    c.draw_rect({0, 0, 640, 360}, Color(1, 1, 1, 0.86f));
    // Identical to the draw before it, yet it must not be merged: it has to read the target with
    // the first blur already in it.
    c.draw_rect({0, 0, 640, 360}, Color(1, 1, 1, 0.86f));
    c.pop_material();
    c.draw_rect({0, 0, 10, 10}, Color(0, 0, 1, 1));
    c.end_frame();
    const std::vector<Canvas::DrawCall>& calls = c.draw_calls();
    ASSERT_EQ(calls.size(), 6u);
    // In order: the plain rectangle, the two pictures, the tinted shape, the two blurs and the
    // plain rectangle after the last pop.
    const CanvasMaterial* expect[] = {nullptr, &tint, &tint, &blur, &blur, nullptr};
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].material, expect[i]) << i;
    EXPECT_EQ(calls[1].index_count, 12) << "both pictures in one batch";
    EXPECT_EQ(calls[2].texture_count, 1) << "the shape samples the white texel";
}

TEST(Canvas, AMaterialWithoutItsFileIsNotUsable) {
    // With a name alone the source is looked up by that name; when none is found the object still
    // exists and ok() reports the failure.
    CanvasMaterial missing("no_such_canvas_shader");
    EXPECT_FALSE(missing.ok());
    // This check depends on a shader called circle_mask being found when the test runs.
    CanvasMaterial circle("circle_mask");
    EXPECT_TRUE(circle.ok());
}

// Marks: what a layout check reads back from a frame.
TEST(Canvas, MarksTellEachLineOfTextAndEachFillWhereItLandsInWindowPixels) {
    Canvas c;
    c.begin_frame({960, 540});
    // Drawn before marking is switched on, so it must stay out of the list even later: the five
    // marks counted below do not include it.
    c.draw_text(font(), {20, 40}, "不记", 20, Color(1, 1, 1, 1));
    EXPECT_TRUE(c.marks().empty()) << "marking is off by default";
    c.set_marking(true);
    int owner = 0;
    c.push_source(reinterpret_cast<const Node*>(&owner));
    c.push_modulate(Color(1, 1, 1, 0.5f));
    c.draw_text(font(), {100, 100}, "第一行\n第二行", 20, Color(1, 1, 1, 1));
    c.pop_modulate();
    c.pop_source();
    c.draw_rect({10, 10, 30, 20}, Color(0, 0, 0, 0.9f));
    c.draw_rect({10, 10, 30, 20}, Color(0, 0, 0, 0.9f), false, 2);  // an outline covers nothing
    // The flat canvas is scaled into the window: its marks come in window pixels.
    c.set_layer(3, Canvas::Space::Virtual);
    // In a 960 × 540 window the scale is 0.75, so the full virtual canvas becomes exactly the
    // window's size.
    c.draw_rect({0, 0, 1280, 720}, Color(1, 1, 1, 1));
    c.set_layer(1);
    c.push_clip({0, 0, 200, 200});
    // Spans 150 to 250 on both axes while the clip ends at 200, which leaves 50 × 50.
    c.draw_rect({150, 150, 100, 100}, Color(1, 0, 0, 1));
    c.draw_rect({300, 300, 10, 10}, Color(1, 0, 0, 1));  // clipped away: no mark
    c.pop_clip();
    const std::vector<Canvas::Mark> m = c.marks();
    // Two lines of text, the filled rectangle, the cut one and the flat-canvas one; the outline
    // and the rectangle outside the clip add nothing.
    ASSERT_EQ(m.size(), 5u);
    // Layer 0 first, then 1, then the flat layer 3.
    EXPECT_EQ(m[0].kind, Canvas::Mark::Kind::Text);
    EXPECT_EQ(m[0].text, "第一行");
    EXPECT_EQ(m[1].text, "第二行");
    // The text's own alpha of 1 times the modulate of 0.5.
    EXPECT_FLOAT_EQ(m[0].alpha, 0.5f);
    EXPECT_EQ(m[0].source, reinterpret_cast<const Node*>(&owner));
    EXPECT_GT(m[0].rect.x, 99.0f);
    EXPECT_LT(m[0].rect.y + m[0].rect.h, 104.0f) << "ink of the first line sits on its baseline";
    EXPECT_GT(m[1].rect.y, m[0].rect.y + m[0].rect.h - 2.0f) << "the second line is below the first";
    EXPECT_GT(m[0].rect.w, 50.0f);
    EXPECT_EQ(m[2].kind, Canvas::Mark::Kind::Fill);
    EXPECT_EQ(m[2].source, nullptr);
    EXPECT_EQ(m[2].rect, Rect2(10, 10, 30, 20));
    EXPECT_EQ(m[3].layer, 1);
    EXPECT_EQ(m[3].rect, Rect2(150, 150, 50, 50)) << "cut to the clip";
    EXPECT_EQ(m[4].layer, 3);
    EXPECT_EQ(m[4].rect, Rect2(0, 0, 960, 540));
}

TEST(Canvas, AReplayedListMarksWhereItIsDrawnAndTextCutByAWidthIsNotInTheMark) {
    Canvas c;
    c.begin_frame({1280, 720});
    Canvas::List list;
    c.begin_list(list);
    c.draw_rect({0, 0, 40, 10}, Color(0, 0, 0, 1));
    // At 20 pixels a character, a width of 45 holds two; the third would reach 60.
    c.draw_text(font(), {0, 30}, "一二三四五六", 20, Color(1, 1, 1, 1), 45.0f);
    c.end_list();
    // Switched on only after the recording has ended, so the marks have to come from the replay,
    // with the list itself supplying the text.
    c.set_marking(true);
    c.push_transform(Transform2D::translation({200, 100}));
    c.draw_list(list);
    c.pop_transform();
    const std::vector<Canvas::Mark> m = c.marks();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].rect, Rect2(200, 100, 40, 10));
    EXPECT_EQ(m[1].text, "一二");
    EXPECT_GE(m[1].rect.x, 200.0f);
    // The list is moved by 200 and the text is limited to 45, so its ink ends by 245, with one
    // pixel of slack.
    EXPECT_LE(m[1].rect.x + m[1].rect.w, 246.0f);
}
