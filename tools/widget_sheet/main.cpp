// Draws a sheet of every pixel icon, every portrait in every mood and the
// status widgets in several states into a real window, captures it to PNG
// and, with --check, tests pixels of known places. Run by the screenshot
// test under Xvfb; also the quickest way to look at the interface's art:
//   widget_sheet out.png [--check] [--zoom=x,y,w,h,k,file.png]...
//   widget_sheet --maps out.png [--check]   the floor-plan map both ways and the minimap
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/os/Window.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/GLDevice.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"
#include "scripts/hud/widgets/BossBar.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/hud/widgets/FreeMap.h"
#include "scripts/hud/widgets/MapArt.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/PixelPortrait.h"
#include "scripts/ui/UIStyle.h"
#include "tools/common/ToolWindow.h"

using namespace eng;

namespace {

constexpr int SHEET_W = 1600;
constexpr int SHEET_H = 1100;
const Color BG = Color::hex("0b0d12");
const char* const MOODS[] = {"normal", "fear", "closed", "smirk", "sad", "smile"};
constexpr int PORTRAIT = 80;     // 5-pixel cells
constexpr int PORTRAIT_STEP = 90;
constexpr glm::vec2 ICONS_AT{20, 40};
constexpr glm::vec2 PORTRAITS_AT{120, 250};
constexpr glm::vec2 WIDGETS_AT{760, 40};
// The live set: real controls in a tree, bound to a GameState, drawn by the Gui.
constexpr glm::vec2 LIVE_PLATE_AT{1230, 350};
constexpr glm::vec2 LIVE_VITALS_AT{1180, 470};
constexpr glm::vec2 LIVE_BOSS_AT{760, 970};

struct Placed {
    glm::vec2 at;
};

void label(Canvas& c, glm::vec2 at, const std::string& text, int size = 12, Color col = UIStyle::PAPER_DARK) {
    c.draw_text(*UIStyle::font(), at, text, size, col);
}

void draw_icons(Canvas& c) {
    label(c, ICONS_AT + glm::vec2(0, -12), "PixelIcon · 36×36, 4 px cells · PAPER / GOLD / PAPER_DIM", 16, UIStyle::PAPER_DIM);
    int i = 0;
    for (const PixelIcon::Pattern& p : PixelIcon::PATTERNS) {
        const glm::vec2 at = ICONS_AT + glm::vec2(float(i % 9) * 78, float(i / 9) * 82);
        c.draw_rect(Rect2(at.x, at.y, 44, 44), Color(0.06f, 0.07f, 0.085f, 0.94f));
        c.draw_rect(Rect2(at.x, at.y, 44, 44), UIStyle::PAPER_DARK, false, 1);
        c.push_transform(Transform2D::translation(at + glm::vec2(4, 4)));
        PixelIcon::paint(c, p.name, i == 6 ? UIStyle::GOLD : UIStyle::PAPER, {36, 36}, 4);
        c.pop_transform();
        // The same icon small and dim, as the fragment row shows an unowned shard.
        c.push_transform(Transform2D::translation(at + glm::vec2(48, 12)));
        PixelIcon::paint(c, p.name, UIStyle::PAPER_DIM, {16, 16}, 2);
        c.pop_transform();
        label(c, at + glm::vec2(0, 60), p.name);
        ++i;
    }
}

void draw_portraits(Canvas& c) {
    label(c, PORTRAITS_AT + glm::vec2(-100, -30), "PixelPortrait · 80×80 · every speaker in every mood", 16, UIStyle::PAPER_DIM);
    for (int m = 0; m < 6; ++m)
        label(c, PORTRAITS_AT + glm::vec2(float(m * PORTRAIT_STEP) + 4, -10), MOODS[m], 14, UIStyle::PAPER_DIM);
    int row = 0;
    for (const PixelPortrait::CharRow& ch : PixelPortrait::CHARS) {
        const float y = PORTRAITS_AT.y + float(row) * PORTRAIT_STEP;
        label(c, {PORTRAITS_AT.x - 100, y + 44}, ch.id, 14, UIStyle::PAPER_DIM);
        for (int m = 0; m < 6; ++m) {
            PixelPortrait p(ch.id);
            p.set_size({PORTRAIT, PORTRAIT});
            p.set_mood(MOODS[m]);
            c.push_transform(Transform2D::translation({PORTRAITS_AT.x + float(m * PORTRAIT_STEP), y}));
            p.draw(c);
            c.pop_transform();
        }
        ++row;
    }
}

void draw_widgets(Canvas& c) {
    glm::vec2 at = WIDGETS_AT;
    label(c, at + glm::vec2(0, -12), "DoorplateWidget", 16, UIStyle::PAPER_DIM);
    struct Plate {
        DoorplateWidget::Reading r;
        double pulse;
        const char* note;
    };
    auto reading = [](double v, bool on, bool is_2d, int hp) {
        DoorplateWidget::Reading r;
        r.v = v;
        r.on = on;
        r.is_2d = is_2d;
        r.hp = hp;
        return r;
    };
    const Plate plates[] = {
        {reading(1.0, true, false, 100), 0.0, "v 1 · 3D"},
        {reading(0.5, true, true, 70), 0.0, "v 0.5 · 2D"},
        {reading(0.4, true, false, 34), 0.2, "v 0.4 · hp 34"},
        {reading(0.001, true, false, 20), 0.2, "v 0.001"},
        {reading(0.62, false, false, 100), 0.0, "stopped"},
    };
    for (int i = 0; i < 5; ++i) {
        const glm::vec2 p = at + glm::vec2(float(i % 2) * 330, float(i / 2) * 100);
        c.push_transform(Transform2D::translation(p));
        DoorplateWidget::paint(c, plates[i].r, plates[i].pulse);
        c.pop_transform();
        label(c, p + glm::vec2(200, 98), plates[i].note);
    }

    at += glm::vec2(0, 330);
    label(c, at + glm::vec2(0, -12), "VitalsWidget", 16, UIStyle::PAPER_DIM);
    struct Vit {
        VitalsWidget::Reading r;
        int kills;
    };
    auto vit = [](double st, bool locked, int hp) {
        VitalsWidget::Reading r;
        r.stamina = st;
        r.stamina_locked = locked;
        r.hp = hp;
        return r;
    };
    const Vit vits[] = {{vit(100, false, 100), 0}, {vit(55, false, 34), 12}, {vit(18, true, 30), 3}};
    for (int i = 0; i < 3; ++i) {
        c.push_transform(Transform2D::translation(at + glm::vec2(0, float(i) * 72)));
        VitalsWidget::paint(c, vits[i].r, vits[i].kills);
        c.pop_transform();
    }

    at += glm::vec2(0, 236);
    label(c, at + glm::vec2(0, -12), "BossBar", 16, UIStyle::PAPER_DIM);
    const int boss_hp[] = {120, 60, 14};
    for (int i = 0; i < 3; ++i) {
        c.push_transform(Transform2D::translation(at + glm::vec2(0, float(i) * 46)));
        BossBar::paint(c, boss_hp[i], 120, 0.4);
        c.pop_transform();
    }

    // Crosshairs over a dark wall, a light wall and a red one.
    const glm::vec2 cross_at = at + glm::vec2(450, 0);
    label(c, cross_at + glm::vec2(0, -12), "Crosshair", 16, UIStyle::PAPER_DIM);
    const Color walls[] = {Color::hex("1a1d24"), Color::hex("d8d2c0"), Color::hex("7a1d23")};
    for (int i = 0; i < 3; ++i) {
        const Rect2 r(cross_at.x + float(i) * 110, cross_at.y, 100, 100);
        c.draw_rect(r, walls[i]);
        Crosshair::paint(c, r.center());
    }

    // Big and round: the dialogue box's 124 portrait and the title's avatar.
    const glm::vec2 big = {WIDGETS_AT.x, 810};
    label(c, big + glm::vec2(0, -12), "124×124 dialogue · 40×40 avatar", 16, UIStyle::PAPER_DIM);
    const char* const heroes[] = {"xiaolong", "zihan", "rodezaza"};
    const char* const moods[] = {"normal", "fear", "smirk"};
    for (int i = 0; i < 3; ++i) {
        PixelPortrait p(heroes[i]);
        p.set_size({124, 124});
        p.set_mood(moods[i]);
        c.push_transform(Transform2D::translation(big + glm::vec2(float(i) * 134, 0)));
        p.draw(c);
        c.pop_transform();
    }
    c.draw_rect(Rect2(big.x + 410, big.y, 124, 124), PixelPortrait::DEFAULT_ROUND_BG);
    for (int i = 0; i < 2; ++i) {
        PixelPortrait a(i ? "zihan" : "xiaolong");
        a.set_size({40, 40});
        a.set_round_clip(true);
        c.push_transform(Transform2D::translation(big + glm::vec2(420 + float(i) * 54, 10)));
        a.draw(c);
        c.pop_transform();
    }
}

bool near(Color a, Color b, float tol) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// src over dst, as the canvas blends.
Color over(Color dst, Color src) {
    return Color(dst.r + (src.r - dst.r) * src.a, dst.g + (src.g - dst.g) * src.a, dst.b + (src.b - dst.b) * src.a, 1);
}

int count_differing(const Image& img, int x0, int y0, int w, int h, Color bg) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (!near(img.get_pixel(x, y), bg, 0.05f)) ++n;
    return n;
}

// A GameState in the middle of the boss fight, and one of each widget as
// the HUD would hold them, changed only through the game state's operations.
struct LiveSet {
    SceneTree tree;
    Gui gui{tree};
    GameState* gs = nullptr;

    void build() {
        gs = tree.root()->make_child<GameState>();
        auto* layer = tree.root()->make_child<CanvasLayer>("SheetLayer", 20);
        auto* plate = layer->make_child<DoorplateWidget>();
        plate->set_position(LIVE_PLATE_AT);
        auto* vitals = layer->make_child<VitalsWidget>();
        vitals->set_position(LIVE_VITALS_AT);
        vitals->set_kills(27);
        auto* boss = layer->make_child<BossBar>();
        boss->set_position(LIVE_BOSS_AT);
        tree.step(1.0 / 60);
        gs->begin_doorplate(300);
        gs->set_mode(true);
        gs->damage(40);
        gs->begin_boss(120);
        gs->damage_boss(80);
        tree.step_frames(30);  // half a second of countdown at double speed
    }
};

int run_checks(const Image& shot) {
    struct Check {
        std::string what;
        int x, y;
        Color want;
        float tol;
    };
    std::vector<Check> checks;
    // Icons: the lantern's top row lights columns 3 and 4 (cells of 4 px at +4 inside the tile).
    const int ix = int(ICONS_AT.x) + 4 + 2, iy = int(ICONS_AT.y) + 4 + 2;  // tile inset, grid centred in 36
    checks.push_back({"lantern lit cell", ix + 3 * 4 + 1, iy + 1, UIStyle::PAPER, 0.02f});
    checks.push_back({"lantern empty cell", ix + 1, iy + 1, Color(0.06f, 0.07f, 0.085f, 1), 0.02f});
    // Portraits: xiaolong normal, 5 px cells.
    const int px = int(PORTRAITS_AT.x), py = int(PORTRAITS_AT.y);
    const PixelPortrait::CharRow& xl = PixelPortrait::char_row("xiaolong");
    checks.push_back({"face frame", px + 2, py + 2, PixelPortrait::FACE_FRAME, 0.02f});
    checks.push_back({"face background", px + 5 + 2, py + 5 * 13 + 2, PixelPortrait::BACKGROUND, 0.02f});
    checks.push_back({"skin", px + 5 * 6 + 2, py + 5 * 4 + 2, xl.skin, 0.02f});
    checks.push_back({"hair", px + 5 * 5 + 2, py + 5 * 1 + 2, xl.hair, 0.02f});
    checks.push_back({"clothes", px + 5 * 3 + 2, py + 5 * 14 + 2, xl.clothes, 0.02f});
    checks.push_back({"open eye", px + 5 * 5 + 2, py + 5 * 7 + 2, Color::hex("101014"), 0.02f});
    checks.push_back({"mouth line", px + 5 * 7 + 2, py + 5 * 9 + 2, xl.skin.darkened(0.4f), 0.02f});
    // Same speaker smiling: no mouth line, skin there.
    checks.push_back({"smile has no mouth line", px + 5 * PORTRAIT_STEP + 5 * 7 + 2, py + 5 * 9 + 2, xl.skin, 0.02f});
    checks.push_back({"fear eye white", px + PORTRAIT_STEP + 5 * 6 + 2, py + 5 * 6 + 2, Color::hex("f2efe4"), 0.02f});
    // Doorplate at v 1: the time bar's fill and the shaded top row of the hourglass.
    const int dx = int(WIDGETS_AT.x), dy = int(WIDGETS_AT.y);
    const Color bar_back(0.035f, 0.04f, 0.05f, 1);
    const Color fill = over(bar_back, UIStyle::CYAN.lerp(UIStyle::GOLD, 0.4f).with_alpha(0.9f));
    checks.push_back({"time bar fill at v 1", dx + 150, dy + 54, fill, 0.03f});
    checks.push_back({"hourglass sand at v 1", dx + 12 + 2, dy + 22 + 2, UIStyle::PAPER.darkened(0.2f), 0.02f});
    checks.push_back({"hourglass lower bulb", dx + 12 + 2, dy + 22 + 35 + 2, UIStyle::PAPER, 0.02f});
    // The stopped doorplate (fifth) at v 0.62 draws its bar to 141 px; beyond it is the bar's back.
    checks.push_back({"stopped bar empty part", dx + 64 + 200, dy + 200 + 54, bar_back, 0.02f});
    // Vitals: the third reads 30 hit points, a red bar.
    const int vy = dy + 330 + 2 * 72;
    const Color back(0.03f, 0.035f, 0.045f, 0.84f);
    const Color red = over(over(BG, back), Color(0.9f, 0.12f, 0.1f, 0.92f));
    checks.push_back({"vitals red at 30 hp", dx + 40, vy + 49, red, 0.03f});
    // The live set: 60 of 100 hit points fill the light bar past its middle;
    // the boss at 40 of 120 pulses in the red range, so its bar is drawn.
    const Color light = over(over(BG, back), Color(0.92f, 0.92f, 0.88f, 0.92f));
    checks.push_back({"live vitals bar at 60 hp", int(LIVE_VITALS_AT.x) + 200, int(LIVE_VITALS_AT.y) + 49, light, 0.03f});
    checks.push_back({"live vitals bar ends at 60 hp", int(LIVE_VITALS_AT.x) + 300, int(LIVE_VITALS_AT.y) + 49,
                      over(BG, back), 0.03f});
    checks.push_back({"live doorplate bar", int(LIVE_PLATE_AT.x) + 150, int(LIVE_PLATE_AT.y) + 54, fill, 0.03f});
    int failed = 0;
    // The live boss at 40 of 120 pulses between BLOOD and MOON: red, whatever the phase.
    const Color boss = shot.get_pixel(int(LIVE_BOSS_AT.x) + 60, int(LIVE_BOSS_AT.y) + 27);
    if (!(boss.r > 0.6f && boss.g < 0.35f && boss.b < 0.35f)) {
        log_error("[widget_sheet] live boss bar fill: got %s", boss.to_hex());
        ++failed;
    }
    for (const Check& k : checks) {
        const Color got = shot.get_pixel(k.x, k.y);
        if (!near(got, k.want, k.tol)) {
            log_error("[widget_sheet] %s at (%d, %d): got %s, want %s", k.what, k.x, k.y, got.to_hex(), k.want.to_hex());
            ++failed;
        }
    }
    // Captions and the numbers are drawn.
    struct Ink {
        const char* what;
        int x, y, w, h, min;
    };
    const Ink inks[] = {
        {"doorplate caption", dx + 62, dy + 12, 130, 24, 120},
        {"view tag 2D ×2", dx + 330 + 224, dy + 14, 70, 20, 40},
        {"kill caption", dx + 160, vy - 72 + 0, 100, 18, 40},
        {"boss name", dx + 8, dy + 566 + 2, 100, 16, 40},
        {"live view tag 2D ×2", int(LIVE_PLATE_AT.x) + 224, int(LIVE_PLATE_AT.y) + 14, 70, 20, 40},
        {"live kill caption", int(LIVE_VITALS_AT.x) + 160, int(LIVE_VITALS_AT.y), 100, 18, 40},
    };
    for (const Ink& k : inks) {
        Color bg = shot.get_pixel(k.x, k.y);
        const int n = count_differing(shot, k.x, k.y, k.w, k.h, bg);
        if (n < k.min) {
            log_error("[widget_sheet] %s: only %d drawn pixels", std::string(k.what), n);
            ++failed;
        }
    }
    return failed;
}

// --- the maps sheet -----------------------------------------------------------------

// An endless-mode arena as the minimap reads it: the player near the middle
// looking up-left, four live zombies, one inactive and one dead.
class SheetArena : public Node, public HudWorld {
public:
    SheetArena() : Node("SheetArena") {}
    bool has_player() const override { return true; }
    glm::vec3 player_position() const override { return {0, 0, 16}; }
    double player_yaw() const override { return 0.6; }
    std::vector<ZombieMark> zombie_marks() const override {
        return {{{-20, 0, 0}, true, 300}, {{12, 0, 30}, true, 120}, {{25, 0, 5}, true, 40},
                {{-5, 0, 36}, true, 180}, {{5, 0, 10}, false, 300},  {{-10, 0, 20}, true, 0}};
    }
};

constexpr glm::vec2 MAP_FRONT_AT{20, 60};
constexpr glm::vec2 MAP_BACK_AT{660, 60};
constexpr glm::vec2 MINIMAP_AT{1300, 60};

void draw_maps(Canvas& c, FreeMap& minimap) {
    label(c, MAP_FRONT_AT + glm::vec2(0, -16), "MapArt · 600×440 · 正面", 16, UIStyle::PAPER_DIM);
    c.push_transform(Transform2D::translation(MAP_FRONT_AT));
    MapArt::paint(c, MapArt::W, MapArt::H, false);
    c.pop_transform();
    label(c, MAP_BACK_AT + glm::vec2(0, -16), "MapArt · 翻转 180° 之后", 16, UIStyle::PAPER_DIM);
    c.push_transform(Transform2D::translation(MAP_BACK_AT));
    MapArt::paint(c, MapArt::W, MapArt::H, true);
    c.pop_transform();
    label(c, MINIMAP_AT + glm::vec2(0, -16), "FreeMap · 264×186", 16, UIStyle::PAPER_DIM);
    c.push_transform(Transform2D::translation(MINIMAP_AT));
    minimap.draw(c);
    c.pop_transform();
}

int run_map_checks(const Image& shot) {
    int failed = 0;
    auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            log_error("[widget_sheet] %s", what);
            ++failed;
        }
    };
    // The stairs block (dark red) is on the left of the plan, and on the right once turned over.
    const int top = 110 + 43;
    auto stairs_at = [&](glm::vec2 at, float x) {
        const Color p = shot.get_pixel(int(at.x + x) - 36, int(at.y) + top - 20);
        return p.r > 0.35f && p.g < 0.2f && p.b < 0.2f;
    };
    expect(stairs_at(MAP_FRONT_AT, MapArt::exit_x(MapArt::W, false)), "front: the stairs are on the left");
    expect(!stairs_at(MAP_FRONT_AT, MapArt::exit_x(MapArt::W, true)), "front: nothing red on the right");
    expect(stairs_at(MAP_BACK_AT, MapArt::exit_x(MapArt::W, true)), "turned over: the stairs are on the right");
    // The badge "读对了" shows only on the turned-over map.
    const Color badge = shot.get_pixel(int(MAP_BACK_AT.x + MapArt::W) - 40, int(MAP_BACK_AT.y + MapArt::H) - 70);
    expect(badge.r > 0.3f && badge.g < 0.15f, "turned over: the badge");
    // Minimap: red dots for the four live zombies and the cyan arrow near the middle.
    int red = 0, cyan = 0;
    for (int y = int(MINIMAP_AT.y) + 30; y < int(MINIMAP_AT.y) + 176; ++y)
        for (int x = int(MINIMAP_AT.x) + 10; x < int(MINIMAP_AT.x) + 254; ++x) {
            const Color p = shot.get_pixel(x, y);
            if (p.r > 0.8f && p.g < 0.3f && p.b < 0.3f) ++red;
            if (p.r < 0.5f && p.g > 0.8f && p.b > 0.75f) ++cyan;
        }
    expect(red >= 4 * 12 && red <= 4 * 40, "minimap: four live zombies drawn, the inactive and dead ones not");
    expect(cyan >= 20, "minimap: the player's arrow");
    log_info("[widget_sheet] maps: %d red, %d cyan pixels on the minimap", red, cyan);
    return failed;
}

int run_maps(const std::string& out, bool check) {
    Window window;
    if (!tools::open_window(window, "widget_sheet", SHEET_W, 560)) return 2;
    SceneTree tree;
    auto* arena = tree.root()->make_child<SheetArena>();
    FreeMap minimap;
    minimap.bind(arena);
    Canvas c;
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<InputEvent> input;
        window.pump(input);
        const glm::ivec2 size = window.drawable_size();
        GLDevice::viewport(0, 0, size.x, size.y);
        GLDevice::clear(BG);
        c.begin_frame(size);
        draw_maps(c, minimap);
        c.end_frame();
        if (frame == 1) {
            Image shot = GLDevice::capture_frame(size.x, size.y);
            if (!shot.save_png(out)) return 3;
            log_info("[widget_sheet] saved %s", out);
            if (check && run_map_checks(shot)) return 1;
        }
        window.swap();
    }
    window.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "widget_sheet.png";
    bool check = false;
    // Close-ups for looking at the pixels: a region scaled up k times.
    struct Zoom {
        int x, y, w, h, k;
        char file[256];
    };
    std::vector<Zoom> zooms;
    bool maps = false;
    for (int i = 1; i < argc; ++i) {
        Zoom z{};
        if (!std::strcmp(argv[i], "--check"))
            check = true;
        else if (!std::strcmp(argv[i], "--maps"))
            maps = true;
        else if (std::sscanf(argv[i], "--zoom=%d,%d,%d,%d,%d,%255s", &z.x, &z.y, &z.w, &z.h, &z.k, z.file) == 6)
            zooms.push_back(z);
        else
            out = argv[i];
    }

    if (maps) return run_maps(out, check);
    Window window;
    if (!tools::open_window(window, "widget_sheet", SHEET_W, SHEET_H)) return 2;
    LiveSet live;
    live.build();
    Canvas c;
    const Image shot = tools::draw_and_capture(window, c, BG, [&live](Canvas& canvas) {
        draw_icons(canvas);
        draw_portraits(canvas);
        draw_widgets(canvas);
        label(canvas, LIVE_PLATE_AT + glm::vec2(0, -12), "live · bound to GameState", 16, UIStyle::PAPER_DIM);
        live.gui.draw_layers(canvas);
    });
    if (!shot.save_png(out)) return 3;
    log_info("[widget_sheet] %d draw calls; saved %s", c.stats().draw_calls, out);
    for (const Zoom& z : zooms)
        shot.cropped(z.x, z.y, z.w, z.h).resized(z.w * z.k, z.h * z.k, Image::Filter::Nearest).save_png(z.file);
    if (check) {
        const int failed = run_checks(shot);
        if (failed) return 1;
        log_info("[widget_sheet] all pixel checks passed");
    }
    window.close();
    return 0;
}
