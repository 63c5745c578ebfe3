// The type sheet: the game's two faces and the rule that gives each its job,
// drawn into a real window from the style kit itself, captured to PNG and,
// with --check, tested: every display line is hard-edged pixel type on its
// 16-pixel grid, every reading line is smooth. Run by the screenshot test
// under Xvfb; also the page to look at before adding a screen:
//   type_sheet out.png [--check]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/Image.h"
#include "engine/os/Window.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/GLDevice.h"
#include "scripts/ui/UIStyle.h"
#include "tools/common/ToolWindow.h"

using namespace eng;

namespace {

constexpr int SHEET_W = 1280;
constexpr int SHEET_H = 900;
const Color BG = Color::hex("0b0d12");

// One sample line: where it stands and which face it must show.
struct Sample {
    Rect2 box;
    bool display;
    std::string what;
};

struct Sheet {
    std::vector<Sample> samples;

    // A line in the reading face; returns its advance down the page.
    float read(Canvas& c, glm::vec2 at, const std::string& text, int size, Color col, bool sample = false) {
        Font& f = *UIStyle::font();
        c.draw_text(f, {at.x, at.y + f.ascent(size)}, text, size, col);
        if (sample) samples.push_back({Rect2(at.x, at.y, f.measure(text, size), f.line_height(size)), false,
                                       format("reading %d px", size)});
        return f.line_height(size);
    }
    // A line in the display face at its snapped size.
    float show(Canvas& c, glm::vec2 at, const std::string& text, int asked, Color col, bool sample = true) {
        Font& f = *UIStyle::display_font();
        const int size = UIStyle::display_size(asked);
        c.draw_text(f, {at.x, at.y + f.ascent(size)}, text, size, col);
        if (sample) samples.push_back({Rect2(at.x, at.y, f.measure(text, size), f.line_height(size)), true,
                                       format("display %d px", size)});
        return f.line_height(size);
    }
};

void draw(Canvas& c, Sheet& s) {
    const Color dim = UIStyle::PAPER_DARK, mid = UIStyle::PAPER_DIM, ink = UIStyle::PAPER;
    float y = 24;
    y += s.show(c, {40, y}, "字体规则", 32, UIStyle::GOLD, false) + 6;
    y += s.read(c, {40, y}, "两种字形，各有一件事：像素字形只做展示（游戏名、章节与面板的标题），平滑字形负责一切要读的字。", 18, mid);
    y += s.read(c, {40, y}, "展示字只用 16 的整数倍、32 起（UIStyle::display_size 取最近的一档）；没有哪段字按字号挑字形。", 18, mid) + 18;

    // Left column: the display face at every step it is used at.
    float ly = y;
    ly += s.read(c, {40, ly}, "像素字形 · UIStyle::display_font()", 20, ink) + 8;
    for (int size : {32, 48, 64, 96}) {
        s.read(c, {40, ly + 6}, format("%d", size), 14, dim);
        ly += s.show(c, {84, ly}, "砂潮边境", size, ink) + 10;
    }
    ly += 6;
    ly += s.read(c, {40, ly}, "要的字号 → 用的字号", 16, mid) + 4;
    for (int asked : {36, 40, 46, 60, 72, 104})
        ly += s.read(c, {56, ly}, format("%d → %d", asked, UIStyle::display_size(asked)), 16, dim);

    // Right column: the reading face at the sizes the screens use.
    float ry = y;
    ry += s.read(c, {560, ry}, "平滑字形 · UIStyle::font()", 20, ink) + 8;
    for (int size : {14, 16, 18, 20, 22, 24, 26, 28, 32, 40}) {
        s.read(c, {560, ry + std::max(0.0f, size * 0.35f - 5)}, format("%d", size), 14, dim);
        ry += s.read(c, {604, ry}, "活着的人要会读背面。0.6 米 23:59", size, ink, true) + 4;
    }

    // Along the bottom: how the two stand together on the game's screens.
    float by = std::max(ly, ry) + 24;
    c.draw_rect({40, by - 12, 1200, 2}, UIStyle::PAPER_DARK);
    s.read(c, {40, by}, "同屏搭配", 20, ink);
    by += 36;
    // The chapter card, the pause panel and the game-over panel.
    float x = 40;
    float h = s.show(c, {x, by}, "第一章 · 雨夜", 64, ink);
    s.read(c, {x, by + h + 8}, "宿舍楼 · 23:59", 28, mid, true);
    x = 560;
    h = s.show(c, {x, by}, "暂 停", 48, ink);
    s.read(c, {x, by + h + 6}, "规则只写正面。", 20, dim, true);
    x = 880;
    h = s.show(c, {x, by}, "你被留在了砂潮边境", 32, UIStyle::BLOOD);
    s.read(c, {x, by + h + 8}, "门牌走完了。", 22, ink, true);
}

// How much of a box is drawn in full ink, among its pixels that are not the
// page: pixel type is all full ink, smooth type has a soft rim of in-between.
double full_share(const Image& img, const Rect2& r, Color ink) {
    int drawn = 0, full = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            const Color p = img.get_pixel(x, y);
            const float off = std::fabs(p.r - BG.r) + std::fabs(p.g - BG.g) + std::fabs(p.b - BG.b);
            if (off < 0.05f) continue;
            ++drawn;
            const float d = std::fabs(p.r - ink.r) + std::fabs(p.g - ink.g) + std::fabs(p.b - ink.b);
            if (d < 0.06f) ++full;
        }
    return drawn > 20 ? double(full) / drawn : -1.0;
}

int run_checks(const Image& shot, const Sheet& s) {
    int failed = 0;
    for (const Sample& sm : s.samples) {
        // The samples' ink: PAPER, PAPER_DIM, PAPER_DARK or BLOOD.
        double best = -1.0;
        for (Color ink : {UIStyle::PAPER, UIStyle::PAPER_DIM, UIStyle::PAPER_DARK, UIStyle::BLOOD})
            best = std::max(best, full_share(shot, sm.box, ink));
        const bool ok = best >= 0.0 && (sm.display ? best > 0.97 : best < 0.8);
        std::printf("%s %-16s full ink %.2f (%s)\n", ok ? "ok  " : "FAIL", sm.what.c_str(), best,
                    sm.display ? "pixel type: all of it" : "smooth type: a soft rim");
        if (!ok) ++failed;
    }
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "type_sheet.png";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check")) check = true;
        else out = argv[i];
    }
    Window window;
    if (!tools::open_window(window, "type_sheet", SHEET_W, SHEET_H)) return 2;
    Canvas c;
    Sheet sheet;
    const Image shot = tools::draw_and_capture(window, c, BG, [&sheet](Canvas& canvas) {
        sheet = Sheet();
        draw(canvas, sheet);
    });
    if (!shot.save_png(out)) return 3;
    log_info("[type_sheet] saved %s", out);
    if (check) {
        const int failed = run_checks(shot, sheet);
        if (failed) return 1;
        log_info("[type_sheet] every line in its face");
    }
    window.close();
    return 0;
}
