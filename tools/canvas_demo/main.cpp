// Draws a test card of every canvas primitive into a real window, captures
// the frame to a PNG and, with --check, tests pixels of known places. Run by
// the screenshot test under Xvfb; also handy to eyeball the renderer:
//   canvas_demo out.png [--check] [--stay]
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/os/Window.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/GLDevice.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tools/common/ToolWindow.h"

using namespace eng;

namespace {
// Two one-off trials come first, a shader that must be rejected and a timed frame full of new
// glyphs; then a loop redraws the same card each frame. Every pass draws a flat scene into a small
// render target with its own canvas, then the card into the window, with that target as one of its
// textures. The second frame is read back and saved, and --check compares it with expected
// colours, ink counts and a draw call limit. The tables use the coordinates of the drawing code,
// so a shape that moves needs its check moved too. Exit codes are 2 for no window, 3 for an
// unsaved PNG, 1 for failed checks and 0 otherwise.
constexpr float PI = 3.14159265f;
const Color BG = Color::hex("0d1016");
const Color PAPER = Color::hex("e7dcc2");
const Color BLOOD = Color::hex("c22b34");
const Color CYAN = Color::hex("8ed3c9");
const Color GOLD = Color::hex("d8a648");
const Color MOON = Color::hex("ff4a4a");

// A small picture painted here: a checkerboard with a gold frame.
Image make_checker() {
    Image img(16, 16, Color(0.2f, 0.2f, 0.25f, 1));
    // Cells are 4 pixels wide and the odd ones are light: pixel (6, 2) gives 1 + 0 = 1. Drawn 64
    // wide at (560, 90), that pixel covers the checked point (584, 98), since 24 / 4 = 6 and 8 / 4
    // = 2.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x / 4 + y / 4) % 2) img.set_pixel(x, y, Color(0.9f, 0.9f, 0.9f, 1));
    for (int i = 0; i < 16; ++i) {
        img.set_pixel(i, 0, GOLD);
        img.set_pixel(i, 15, GOLD);
        img.set_pixel(0, i, GOLD);
        img.set_pixel(15, i, GOLD);
    }
    return img;
}

// The flat-scene canvas, drawn on its own 1280 × 720 coordinates.
void draw_virtual_scene(Canvas& c, Font& font) {
    // In the 320 × 240 target the 1280 × 720 canvas shrinks by 4 to 320 × 180, which leaves bars
    // of 30 above and below. With the target shown at (940, 80), the checked point (1100, 90)
    // falls in the upper bar, and (960, 150) is canvas point (80, 160), in the sky.
    c.set_layer(0, Canvas::Space::Virtual);
    c.draw_rect({0, 0, 1280, 720}, Color::hex("1a0406"));
    c.draw_circle({640, 190}, 170, Color(0.85f, 0.12f, 0.1f, 0.85f));
    c.draw_rect({0, 430, 1280, 290}, Color(0.12f, 0.03f, 0.04f, 1));
    // The lines start 320 apart on the horizon and end only 60 apart at the bottom: the first runs
    // from x = 0 to 520, the last from 1280 to 760. The ground check at canvas point (80, 680)
    // stays left of them all.
    for (int j = 0; j < 5; ++j)
        c.draw_line({320.0f * j, 430}, {520.0f + 60 * j, 720}, Color(0.6f, 0.45f, 0.35f, 0.5f), 8);
    Canvas::TextStyle st;
    st.shadow = Color(0, 0, 0, 0.7f);
    c.draw_text(font, {88, 96}, "血月", 92, Color(0.95f, 0.9f, 0.78f, 1), -1, &st);
}

// One expected pixel. The colour wanted is the blended result on screen, not the colour passed to
// the draw call, and the tolerance applies to each channel by itself.
struct Check {
    const char* what;
    int x, y;
    Color want;
    float tol;
};

// Alpha is left out, so a wanted colour can be written as opaque even where the shape was drawn
// translucent.
bool near(Color a, Color b, float tol) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// Counts the pixels that are more than 0.05 from the background in some channel. It serves both
// ways: text must reach a minimum, and an area that has to stay empty must give 0.
int count_differing(const Image& img, int x0, int y0, int w, int h, Color bg) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (!near(img.get_pixel(x, y), bg, 0.05f)) ++n;
    return n;
}
}  // namespace

int main(int argc, char** argv) {
    std::string out = "canvas_demo.png";
    bool check = false, stay = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check"))
            check = true;
        else if (!std::strcmp(argv[i], "--stay"))
            stay = true;
        else
            out = argv[i];
    }

    Window window;
    // The fonts' atlases, the textures and the shaders below need the window's GL context, so
    // nothing is created when it fails to open.
    if (!tools::open_window(window, "canvas_demo")) return 2;

    auto pixel = Font::create_default(eng::source_path("assets/fonts/fusion-pixel-12px-proportional-zh_hans.ttf"));
    Font smooth;
    smooth.add_family("Noto Sans CJK SC", false);
    Texture checker(make_checker(), Texture::Filter::Nearest, true);

    // A shader that cannot compile reports it and stays unusable.
    int early_failures = 0;
    {
        LogCapture quiet;
        Shader broken("broken", "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                      "#version 330 core\nout vec4 o;\nvoid main() { o = not_a_thing; }\n");
        // Rejection has to show in every way: use() refuses, ok() is false, and the error names
        // both the failing stage and the undeclared identifier. One miss is enough to count as a
        // failure.
        if (broken.use() || broken.ok() || broken.error().find("fragment") == std::string::npos ||
            broken.error().find("not_a_thing") == std::string::npos) {
            log_error("[canvas_demo] a broken shader was not reported: %s", broken.error());
            // Only counted here. It reaches the exit code through the tally under --check; a plain
            // run still draws and saves the card.
            ++early_failures;
        }
    }

    // The first frame that meets 300 new glyphs: rasterising, packing,
    // uploading the atlas and drawing, until the GPU is done.
    {
        // A font object of its own, because glyphs already rasterised by an earlier draw would
        // make the timing meaningless.
        auto fresh = Font::create_default("");
        std::u32string chars;
        // Steps of 7 from U+4E00 give 300 different characters, the last at U+562D, all within the
        // CJK ideograph block. A repeated one would come from the atlas and cost no rasterising.
        for (char32_t cp = 0x4E00; chars.size() < 300; cp += 7) chars += cp;
        const std::string line = text::from_u32(chars);
        Canvas g;
        const glm::ivec2 size = window.drawable_size();
        // Compile the canvas program first: that is start-up, not glyphs.
        g.begin_frame(size);
        g.draw_rect({0, 0, 1, 1}, BG);
        g.end_frame();
        // GL calls may return before their work is done. Waiting here keeps the warm-up out of the
        // measurement, and the second glFinish below keeps the glyph frame's own GPU work in it.
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        GLDevice::clear(BG);
        g.begin_frame(size);
        // Ten rows of 30 characters use up all 300. text::substr counts characters, where
        // std::string::substr would count bytes and cut the UTF-8 sequences apart.
        for (int row = 0; row < 10; ++row)
            g.draw_text(*fresh, {10, 40.0f + row * 30}, text::substr(line, row * 30, 30), 26, PAPER);
        g.end_frame();
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        log_info("[canvas_demo] first frame with 300 new glyphs: %.1f ms (%d rasterised)", ms,
                 fresh->rasterised_count());
    }

    // The flat scene goes through a render target smaller than its canvas
    // and of another aspect, so letterboxing, clipping and the upright read
    // of a render target all show.
    RenderTarget rt(320, 240, RenderTarget::Options{false, 4, Texture::Filter::Linear});
    // Kept apart from the card's canvas, so the draw call limit at the end measures the card
    // alone.
    Canvas inner;

    Canvas c;
    int frames = 0;
    bool running = true;
    // A close request or Escape only clears the flag; the pass in progress still runs to its end.
    while (running) {
        std::vector<InputEvent> input;
        for (AppEvent e : window.pump(input))
            if (e == AppEvent::CloseRequested) running = false;
        for (const InputEvent& e : input)
            if (e.type == InputEvent::Type::Key && e.key == Key::Escape) running = false;

        if (rt.begin()) {
            GLDevice::clear(Color(0, 0, 0, 1), false);
            inner.begin_frame({rt.width(), rt.height()});
            draw_virtual_scene(inner, *pixel);
            inner.end_frame();
            rt.end();
        }

        const glm::ivec2 size = window.drawable_size();
        // The target pass works at 320 × 240, so the viewport is set to the window's size again
        // before the card is drawn. The size is read every frame and follows a resized window.
        GLDevice::viewport(0, 0, size.x, size.y);
        GLDevice::clear(BG);
        c.begin_frame(size);

        // Row 1: filled and outlined rectangles.
        const Color swatches[] = {PAPER, BLOOD, CYAN, GOLD, MOON, Color::hex("7fae74")};
        for (int i = 0; i < 6; ++i) c.draw_rect({20.0f + i * 50, 20, 40, 40}, swatches[i]);
        c.draw_rect({330, 20, 40, 40}, PAPER, false, 1);
        c.draw_rect({385, 20, 40, 40}, PAPER, false, 2);
        c.draw_rect({440, 20, 40, 40}, Color(1, 1, 1, 0.5f), false, 6);

        // Discs and arcs.
        c.draw_circle({530, 40}, 20, CYAN);
        c.draw_circle({580, 40}, 3.4f, Color(0, 0, 0, 0.75f));
        c.draw_circle({580, 40}, 1.5f, Color(0.95f, 0.93f, 0.86f, 0.95f));
        c.draw_arc({630, 40}, 18, 0, 2 * PI, 24, GOLD, 2);
        c.draw_arc({680, 40}, 18, PI, 2 * PI, 16, Color(0.9f, 0.9f, 0.88f, 0.75f), 8);
        c.draw_arc({730, 40}, 18, 0, PI * 1.5f, 6, BLOOD, 3);

        // Lines and polylines.
        for (int i = 0; i < 4; ++i) {
            // Widths double from line to line: 1, 2, 4 and 8.
            const float w = float(1 << i);
            c.draw_line({780, 22.0f + i * 12}, {900, 22.0f + i * 12}, PAPER, w);
        }
        const glm::vec2 zig[] = {{920, 60}, {940, 20}, {960, 60}, {980, 20}, {1000, 60}};
        c.draw_polyline(zig, CYAN, 4);
        const glm::vec2 tri[] = {{1030, 60}, {1060, 20}, {1090, 60}};
        c.draw_polyline(tri, GOLD, 3, true);
        std::vector<glm::vec2> strand;
        for (int s = 0; s < 8; ++s) strand.push_back({1120 + 18 * std::sin(0.9f * s), 20.0f + 6 * s});
        c.draw_polyline(strand, Color(0.18f, 0.4f, 0.22f, 0.9f), 3);

        // Concave polygons: the hurt arrow turned by a transform, a star, a gradient.
        const glm::vec2 arrow[] = {{0, -30}, {24, 16}, {0, 4}, {-24, 16}};
        c.push_transform(Transform2D::translation({60, 130}));
        // The point (0, 4) makes the shape concave. Moved by (60, 130), the notch begins at y =
        // 134 between barbs that end at 146, so (60, 142) must stay background while (60, 120) is
        // filled. Filling the outline as if it were convex would cover the notch.
        c.draw_polygon(arrow, Color(0.96f, 0.22f, 0.16f, 0.92f));
        c.pop_transform();
        c.push_transform(Transform2D::make({140, 130}, PI * 0.75f));
        c.draw_polygon(arrow, Color(0.96f, 0.22f, 0.16f, 0.92f));
        c.pop_transform();
        std::vector<glm::vec2> star;
        for (int i = 0; i < 10; ++i) {
            // Radii alternate between 32 and 12, and the start at -PI / 2 puts the first tip
            // straight up, at (230, 98), because y grows downwards.
            const float a = i * PI / 5 - PI / 2, r = i % 2 ? 12.0f : 32.0f;
            star.push_back({230 + r * std::cos(a), 130 + r * std::sin(a)});
        }
        c.draw_polygon(star, GOLD);
        const glm::vec2 quad[] = {{290, 100}, {370, 100}, {370, 160}, {290, 160}};
        const Color grad[] = {BLOOD, GOLD, CYAN, PAPER};
        c.draw_polygon(quad, grad);
        // A slab scaled, flipped and turned, as the flipped-room backdrop does.
        c.push_transform(Transform2D::make({460, 130}, 0.2f, {1, -0.55f}));
        // The negative y scale mirrors the slab and reverses the winding of its triangles, so it
        // would disappear if back faces were culled. Its 52 units of height become 28.6.
        c.draw_rect({-52, -26, 104, 52}, Color(0.16f, 0.1f, 0.12f, 1));
        c.draw_rect({-52, -26, 104, 52}, Color(0.9f, 0.3f, 0.1f, 0.6f), false, 6);
        c.pop_transform();

        // Textures: whole, tinted, a region, repeated.
        c.draw_texture(checker, {560, 90, 64, 64});
        c.draw_texture(checker, {634, 90, 64, 64}, Color(0.9f, 0.3f, 0.3f, 1));
        c.draw_texture_region(checker, {708, 90, 64, 64}, {0, 0, 8, 8});
        // The region is larger than the 16 × 16 picture, so it shows 4 × 2 copies at two screen
        // pixels per texel. This relies on the texture repeating past its edges.
        c.draw_texture_region(checker, {782, 90, 128, 64}, {0, 0, 64, 32});

        // The flat scene through the render target (letterboxed, upright).
        c.draw_texture(*rt.texture(), {940, 80, 320, 240});
        c.draw_rect({940, 80, 320, 240}, PAPER, false, 1);

        // Text: outline and shadow, sizes, the interface's symbols, wrapping, cut at a width.
        Canvas::TextStyle outlined;
        outlined.outline = 3;
        outlined.outline_color = Color(0, 0, 0, 0.9f);
        c.draw_text(*pixel, {20, 240}, "砂潮边境", 64, PAPER, -1, &outlined);
        Canvas::TextStyle shadowed;
        shadowed.shadow = Color(0, 0, 0, 0.65f);
        c.draw_text(*pixel, {300, 210}, "你被留在了砂潮边境", 26, BLOOD, -1, &shadowed);
        c.draw_text(*pixel, {300, 240}, "T H E   S A N D T I D E   M A R C H", 16, Color::hex("6f6757"));
        c.draw_text(*pixel, {20, 290}, "▘▝▗▖ ▼ ▾ ▸ ✓ ● ◉ × ← → ①②③ 「引号」【括号】（全角）！？：；，。…… ·", 26, CYAN);
        c.draw_text(smooth, {20, 330}, "平滑字体：正在读取场景与模型… 门牌 05:00", 26, GOLD, -1, &shadowed);
        c.draw_text(*pixel, {20, 370}, "门牌 02:30   2D ×2   击杀 12   120 / 120", 23, PAPER);

        const std::string para =
            "台风夜的606宿舍里，泡面还冒着热气。窗外浮起一只巨大的灯笼——它转过来的时候，"
            "屋里所有的影子都倒了过来。Hold on, this is a long English sentence that wraps by words.";
        // The panel is 20 wider than the wrap width and the text starts 10 inside it, which leaves
        // equal margins left and right.
        const float box_w = 420;
        c.draw_rect({20, 390, box_w + 20, 170}, Color(0.055f, 0.062f, 0.078f, 0.94f));
        c.draw_rect({20, 390, box_w + 20, 170}, Color::hex("6f6757"), false, 2);
        // Text is placed by its baseline, so the first line lies one ascent below the padding;
        // without it the glyphs would stick out above the panel.
        float y = 390 + 10 + pixel->ascent(20);
        for (const Font::Line& l : pixel->wrap(para, 20, box_w)) {
            // The wrapped lines are byte ranges into para, so plain substr is right here, unlike
            // the character-based cut in the glyph timing above.
            c.draw_text(*pixel, {30, y}, para.substr(l.begin, l.end - l.begin), 20, PAPER);
            y += pixel->line_height(20) + 4;
        }
        c.draw_rect({480, 390, 200, 40}, Color(0.1f, 0.1f, 0.12f, 1));
        // Starting at 486 with a limit of 188, the text has to end by x = 674. The check looks at
        // the four columns from 675, still on this 200-wide panel, and expects its bare colour.
        c.draw_text(*pixel, {486, 420}, "超出宽度的字不画出来不画出来", 24, PAPER, 188);

        // Clipping: a large disc cut to a window, and a clip inside a clip.
        c.push_clip({720, 390, 160, 120});
        // The disc reaches from x = 700 to 900, the clip only from 720 to 880. Point (710, 450) is
        // inside the disc but outside the clip and must stay background; (740, 400) is inside
        // both.
        c.draw_circle({800, 450}, 100, BLOOD);
        // Nested clips intersect: this one runs to x = 960, but the outer one still ends at 880.
        // So (900, 435) stays background although the cyan rectangle covers it, while (800, 435)
        // turns cyan.
        c.push_clip({760, 420, 200, 30});
        c.draw_rect({700, 380, 300, 200}, CYAN);
        c.pop_clip();
        c.pop_clip();
        c.draw_rect({720, 390, 160, 120}, PAPER, false, 1);

        // Rotated text, and a modulated group.
        c.push_transform(Transform2D::make({960, 420}, -0.3f));
        c.draw_text(*pixel, {0, 0}, "斜着的字", 32, GOLD, -1, &outlined);
        c.pop_transform();
        c.push_modulate(Color(1, 1, 1, 0.4f));
        c.draw_rect({960, 460, 120, 60}, PAPER);
        c.draw_text(*pixel, {970, 500}, "半透明", 26, BLOOD);
        c.pop_modulate();

        // A second layer over everything (the HUD over a flat scene).
        c.set_layer(20);
        c.draw_rect({1100, 640, 160, 60}, Color(0.02f, 0.025f, 0.035f, 0.82f));
        c.draw_text(*pixel, {1110, 680}, "图层 20", 26, PAPER);
        // The red rectangle overlaps the panel from y = 640 down. At (1160, 620) it shows plainly;
        // at (1160, 650) the panel's 0.82 opacity lets 18 percent of it through, which is the lerp
        // in the checks.
        c.set_layer(0);
        c.draw_rect({1150, 600, 60, 100}, BLOOD);  // recorded later, drawn under layer 20

        c.end_frame();
        ++frames;

        // True once per run: with --stay only the count of 2 matches, and without it the loop ends
        // after this capture.
        if (frames == 2 || (!stay && frames >= 2)) {
            // Read the back buffer before presenting it.
            Image shot = GLDevice::capture_frame(size.x, size.y);
            if (!shot.save_png(out)) return 3;
            log_info("[canvas_demo] %d draw calls, %d vertices; saved %s", c.stats().draw_calls, c.stats().vertices,
                     out);
            if (check) {
                // Wanted colours allow for tint and blending: the light cell 0.9 times the tint
                // 0.9, 0.3, 0.3 gives 0.81, 0.27, 0.27. The arrow is drawn at 0.92 opacity but
                // listed as opaque; its red lands near 0.89 instead of 0.96, hence the wider
                // tolerance of 0.1.
                const Check checks[] = {
                    {"filled rect", 40, 40, PAPER, 0.02f},
                    {"second swatch", 90, 40, BLOOD, 0.02f},
                    {"outline inside is empty", 350, 40, BG, 0.02f},
                    {"1 px outline on its edge", 330, 40, PAPER, 0.02f},
                    {"disc", 530, 40, CYAN, 0.02f},
                    {"arrow body", 60, 120, Color(0.96f, 0.22f, 0.16f, 1), 0.1f},
                    {"arrow notch stays empty", 60, 142, BG, 0.02f},
                    {"star centre", 230, 130, GOLD, 0.02f},
                    {"texture white cell", 584, 98, Color(0.9f, 0.9f, 0.9f, 1), 0.05f},
                    {"tinted texture", 658, 98, Color(0.81f, 0.27f, 0.27f, 1), 0.05f},
                    {"letterbox bar above the flat scene", 1100, 90, Color(0, 0, 0, 1), 0.02f},
                    {"flat scene sky", 960, 150, Color::hex("1a0406"), 0.03f},
                    {"flat scene ground below the moon", 960, 280, Color(0.12f, 0.03f, 0.04f, 1), 0.05f},
                    {"clipped disc inside", 740, 400, BLOOD, 0.02f},
                    {"clipped disc outside stays empty", 710, 450, BG, 0.02f},
                    {"clip in a clip", 800, 435, CYAN, 0.02f},
                    {"inner clip cut by the outer", 900, 435, BG, 0.02f},
                    {"layer 20 over layer 0", 1160, 650, Color(0.02f, 0.025f, 0.035f, 1).lerp(BLOOD, 0.18f),
                     0.04f},
                    {"layer 0 where layer 20 is not", 1160, 620, BLOOD, 0.02f},
                };
                int failed = early_failures;
                for (const Check& k : checks) {
                    const Color got = shot.get_pixel(k.x, k.y);
                    if (!near(got, k.want, k.tol)) {
                        log_error("[canvas_demo] %s at (%d, %d): got %s, want %s", std::string(k.what), k.x, k.y,
                                  got.to_hex(), k.want.to_hex());
                        ++failed;
                    }
                }
                // Text is judged by how many pixels it inks within a box, since single pixels
                // would depend on the exact glyph shapes and their smoothing.
                struct Ink {
                    const char* what;
                    int x, y, w, h, min;
                };
                const Ink inks[] = {
                    {"big outlined title", 20, 180, 260, 80, 2000},
                    {"symbol line", 20, 266, 900, 32, 1500},
                    {"smooth CJK line", 20, 305, 600, 34, 1500},
                    {"wrapped paragraph", 30, 400, 420, 150, 3000},
                    {"rotated text", 950, 370, 160, 70, 300},
                };
                for (const Ink& k : inks) {
                    // Comparing with BG also works for the paragraph on its panel: the panel's
                    // colour is within 0.01 of BG in each channel, far under the 0.05 limit, so
                    // only the letters and not the panel are counted.
                    const int n = count_differing(shot, k.x, k.y, k.w, k.h, BG);
                    if (n < k.min) {
                        log_error("[canvas_demo] %s: only %d drawn pixels", std::string(k.what), n);
                        ++failed;
                    }
                }
                // Text cut at its width: nothing beyond 188 px from its start.
                if (count_differing(shot, 486 + 189, 392, 4, 36, Color(0.1f, 0.1f, 0.12f, 1)) > 0) {
                    log_error("[canvas_demo] text drawn beyond its max width");
                    ++failed;
                }
                // The card issues dozens of shapes and texts, so staying within 6 calls means that
                // they are batched. A change that breaks batches fails here even when the picture
                // is right.
                if (c.stats().draw_calls > 6) {
                    log_error("[canvas_demo] %d draw calls for the test card", c.stats().draw_calls);
                    ++failed;
                }
                // Decided only after all the checks have run, so one run reports every mismatch,
                // and the PNG is already on disk to look at.
                if (failed) return 1;
                log_info("[canvas_demo] all pixel checks passed");
            }
            if (!stay) running = false;
        }
        // Swapping leaves the back buffer's contents undefined, so it has to stay after the
        // capture.
        window.swap();
    }
    window.close();
    return 0;
}
