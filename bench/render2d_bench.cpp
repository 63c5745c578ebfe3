// The 2D renderer's speed: text layout, first use of new glyphs, and the CPU
// cost of recording a HUD-like frame. Headless: no GL is touched, so these
// are the costs the main thread pays before submitting.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Text.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {
// The font is made on the first call and kept until the program ends, so the benchmarks that call
// this share its glyph cache. A benchmark that needs an empty atlas has to make its own font.
Font& shared_font() {
    static std::shared_ptr<Font> f = Font::create_default("");
    return *f;
}

// 1,000 characters of ordinary Chinese prose with its punctuation.
std::string thousand_cjk() {
    // Works in code points, not UTF-8 bytes, so the size counts characters and the cut below can't
    // split one.
    const std::u32string base = text::to_u32(
        "台风夜的宿舍里泡面还冒着热气，窗外浮起一只巨大的灯笼。它转过来的时候屋里所有的影子都倒了过来，"
        "地板、墙和天一起颠倒。门牌褪成了灰，你没能走出这一层；走廊尽头的灯一盏接一盏地熄灭。");
    std::u32string out;
    while (out.size() < 1000) out += base;
    // The loop appends whole copies and may overshoot; this trims to exactly 1,000, the number the
    // items-processed figure relies on.
    out.resize(1000);
    return text::from_u32(out);
}

// Records a fixed, busy frame from constants only, so every call asks for the same drawing. The
// first three blocks are laid out from their own origin under a translation; after the last pop
// everything is in screen coordinates. The caller must have begun the frame and must end it.
void draw_hud(Canvas& c, Font& font, const Texture& compass) {
    c.set_layer(20);
    c.push_transform(Transform2D::translation({16, 16}));
    c.draw_rect({0, 0, 310, 84}, Color(0.02f, 0.025f, 0.035f, 0.82f));
    c.draw_rect({0, 0, 310, 84}, Color(0.35f, 0.33f, 0.29f, 0.9f), false, 2);
    // One rectangle per icon pixel, 64 in all, so the many small quads of pixel art are part of
    // the cost.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) c.draw_rect({12.0f + x * 5, 22.0f + y * 5, 5, 5}, Color(1, 1, 1, 1));
    c.draw_text(font, {62, 32}, "门牌 04:59", 23, Color(1, 1, 1, 1));
    c.draw_text(font, {246, 30}, "3D", 18, Color(0.4f, 0.4f, 0.3f, 1));
    c.draw_rect({62, 44, 232, 20}, Color(0.035f, 0.04f, 0.05f, 1));
    c.draw_rect({64, 46, 220, 16}, Color(0.6f, 0.7f, 0.5f, 0.9f));
    c.draw_rect({62, 44, 232, 20}, Color(0.45f, 0.41f, 0.34f, 0.9f), false, 2);
    // Nine ticks cut the 232-wide bar into ten parts of 23.2; the first stands at 85.2, the last
    // at 270.8.
    for (int i = 1; i <= 9; ++i) c.draw_line({62 + 23.2f * i, 46}, {62 + 23.2f * i, 62}, Color(0, 0, 0, 0.35f), 1);
    c.draw_rect({62, 68, 232, 12}, Color(0.035f, 0.04f, 0.05f, 1));
    c.draw_rect({63, 69, 200, 10}, Color(0.76f, 0.17f, 0.2f, 1));
    c.pop_transform();
    c.push_transform(Transform2D::translation({433, 600}));
    c.draw_text(font, {180, 16}, "击杀 12", 21, Color(0.8f, 0.6f, 0.3f, 1));
    // The y value also picks the bar's size: 26 gives a thin bar 6 high with a fill of 2, 38 a
    // thick one 22 high with a fill of 18. The fill is inset by 2 on each side.
    for (float y : {26.0f, 38.0f}) {
        c.draw_rect({0, y, 414, y > 30 ? 22.0f : 6.0f}, Color(0.03f, 0.035f, 0.045f, 0.84f));
        c.draw_rect({2, y + 2, 300, y > 30 ? 18.0f : 2.0f}, Color(0.92f, 0.92f, 0.88f, 0.92f));
        c.draw_rect({0, y, 414, y > 30 ? 22.0f : 6.0f}, Color(0.45f, 0.41f, 0.34f, 0.85f), false, 2);
    }
    c.pop_transform();
    c.push_transform(Transform2D::translation({430, 10}));
    c.draw_rect({0, 0, 420, 38}, Color(0.03f, 0.015f, 0.02f, 0.8f));
    c.draw_text(font, {8, 15}, "成年黑暗纪元", 16, Color(0.7f, 0.66f, 0.55f, 1));
    c.draw_text(font, {340, 15}, "96 / 120", 14, Color(0.4f, 0.4f, 0.34f, 1));
    c.draw_rect({8, 20, 404, 14}, Color(0.05f, 0.03f, 0.035f, 1));
    c.draw_rect({10, 22, 320, 10}, Color(0.72f, 0.16f, 0.12f, 0.92f));
    c.pop_transform();
    c.draw_circle({640, 360}, 3.4f, Color(0, 0, 0, 0.75f));
    c.draw_circle({640, 360}, 1.5f, Color(0.95f, 0.93f, 0.86f, 0.95f));
    for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
        // The dark line goes first and is wider, 4 against 1.8, so a rim of 1.1 shows on both
        // sides of the white one. Swapping the two would hide the white.
        c.draw_line(glm::vec2(640, 360) + d * 7.0f, glm::vec2(640, 360) + d * 15.0f, Color(0, 0, 0, 0.75f), 4);
        c.draw_line(glm::vec2(640, 360) + d * 7.0f, glm::vec2(640, 360) + d * 15.0f, Color(1, 1, 1, 0.95f), 1.8f);
    }
    const char* captions[] = {"互动", "手电", "开火", "换弹", "跳", "蹲", "翻面", "模式", "左火", "瞄准", "拾取"};
    Canvas::TextStyle outlined;
    outlined.outline = 2;
    for (int i = 0; i < 11; ++i) {
        // Four to a row: button 10 falls in column 2 of row 2, at 1080, 560.
        const glm::vec2 p(900.0f + (i % 4) * 90.0f, 380.0f + (i / 4) * 90.0f);
        c.draw_texture(compass, {p.x, p.y, 80, 80}, Color(0.9f, 0.8f, 0.6f, 0.8f));
        c.draw_arc(p + glm::vec2(40, 40), 38, 0, 6.2831853f, 32, Color(0.7f, 0.66f, 0.55f, 1), 2);
        c.draw_text(font, p + glm::vec2(22, 48), captions[i], 18, Color(1, 1, 1, 1), -1, &outlined);
    }
    // Item bar: nine slots with 8 × 8 icons.
    for (int s = 0; s < 9; ++s) {
        const float x = 380.0f + s * 58;
        c.draw_rect({x, 660, 52, 52}, Color(0.05f, 0.06f, 0.08f, 0.9f));
        c.draw_rect({x, 660, 52, 52}, Color(0.45f, 0.41f, 0.34f, 0.9f), false, 2);
        // Leaves out about a third of the pixels; adding s shifts the pattern from slot to slot.
        // Slot 0 skips pixels 0, 3, 6 and so on, and draws 42 of its 64.
        for (int y = 0; y < 8; ++y)
            for (int xx = 0; xx < 8; ++xx)
                if ((y * 8 + xx + s) % 3) c.draw_rect({x + 8 + xx * 4.0f, 668 + y * 4.0f, 4, 4}, Color(1, 1, 1, 1));
    }
    Canvas::TextStyle shadowed;
    shadowed.shadow = Color(0, 0, 0, 0.75f);
    c.draw_rect({440, 120, 400, 44}, Color(0.05f, 0.06f, 0.08f, 0.9f));
    c.draw_text(font, {460, 150}, "把可乐丢在地上了。", 22, Color(0.55f, 0.82f, 0.79f, 1), -1, &shadowed);
    c.draw_rect({100, 470, 1080, 180}, Color(0.05f, 0.06f, 0.08f, 0.94f));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.draw_rect({120.0f + x * 7, 490.0f + y * 7, 7, 7}, Color(0.8f, 0.7f, 0.6f, 1));
    c.draw_text(font, {260, 520}, "潘子", 26, Color(0.85f, 0.65f, 0.28f, 1), -1, &shadowed);
    c.draw_text(font, {260, 560}, "这层楼的门牌在往回走，我们得快点离开这里。", 26, Color(1, 1, 1, 1), -1, &shadowed);
    c.draw_text(font, {1150, 630}, "▼", 18, Color(1, 1, 1, 1));
}
}  // namespace

// Times wrapping the text and recording each resulting line, with the glyphs already rasterised by
// an untimed frame.
static void BM_TextLayout1000Cjk(benchmark::State& state) {
    Font& f = shared_font();
    const std::string s = thousand_cjk();
    Canvas c;
    // Warm the glyph cache once: the target is for glyphs already in the atlas.
    c.begin_frame({1280, 720});
    c.draw_text(f, {0, 30}, s, 26, Color());
    c.end_frame();
    for (auto _ : state) {
        c.begin_frame({1280, 720});
        float y = 40;
        const std::vector<Font::Line> lines = f.wrap(s, 26, 1000);
        for (const Font::Line& l : lines) {
            // A line holds begin and end offsets into s, so its text is copied out here; that copy
            // is timed too.
            c.draw_text(f, {40, y}, s.substr(l.begin, l.end - l.begin), 26, Color());
            y += 30;
        }
        c.end_frame();
        benchmark::DoNotOptimize(lines.data());
    }
    // Each iteration handles 1,000 characters, so the reported rate is characters per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TextLayout1000Cjk)->Unit(benchmark::kMicrosecond);

static void BM_FirstFrame300NewGlyphs(benchmark::State& state) {
    std::u32string chars;
    // A step of 7 gives 300 different code points, from 0x4E00 to 0x562D, all inside the CJK
    // Unified Ideographs block. Repeated characters would mean fewer new glyphs than the name
    // promises.
    for (char32_t cp = 0x4E00; chars.size() < 300; cp += 7) chars += cp;
    const std::string s = text::from_u32(chars);
    for (auto _ : state) {
        // Every iteration needs a fresh font, since glyphs rasterised once would be found in the
        // atlas the next time. Making it is kept off the clock.
        state.PauseTiming();
        auto f = Font::create_default("");  // a font with an empty atlas
        Canvas c;
        state.ResumeTiming();
        c.begin_frame({1280, 720});
        c.draw_text(*f, {0, 30}, s, 26, Color(), -1);
        c.end_frame();
        benchmark::DoNotOptimize(f->rasterised_count());
    }
}
// The count is fixed because the untimed font set-up would otherwise be repeated for as many
// iterations as the library chose.
BENCHMARK(BM_FirstFrame300NewGlyphs)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_HudFrameCpu(benchmark::State& state) {
    Font& f = shared_font();
    Texture compass(Image(64, 64, Color(1, 1, 1, 1)));
    Canvas c;
    // One untimed frame first, so that rasterising the captions' glyphs doesn't count against the
    // steady frames.
    c.begin_frame({1280, 720});
    draw_hud(c, f, compass);
    c.end_frame();
    for (auto _ : state) {
        c.begin_frame({1280, 720});
        draw_hud(c, f, compass);
        c.end_frame();
    }
    // Every frame records the same content, so the figures left by the last one stand for all.
    state.counters["draw_calls"] = c.stats().draw_calls;
    state.counters["vertices"] = c.stats().vertices;
}
BENCHMARK(BM_HudFrameCpu)->Unit(benchmark::kMicrosecond);
