// Pixel icons and portraits: the icon grids and their placement, the
// portrait's cell size, moods, character rows, round corners and crops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/PixelPortrait.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {

bool has_cell(const std::vector<PixelPortrait::Cell>& cells, int x, int y, int w, int h) {
    return std::any_of(cells.begin(), cells.end(),
                       [&](const PixelPortrait::Cell& c) { return c.x == x && c.y == y && c.w == w && c.h == h; });
}

const PixelPortrait::Cell* find_cell(const std::vector<PixelPortrait::Cell>& cells, int x, int y, int w, int h) {
    for (const PixelPortrait::Cell& c : cells)
        if (c.x == x && c.y == y && c.w == w && c.h == h) return &c;
    return nullptr;
}

bool same(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

}  // namespace

TEST(PixelIcon, GridSizeAndPlacement) {
    struct Case {
        glm::vec2 size;
        int pixel;
        int u;
        glm::ivec2 origin;
    };
    const Case cases[] = {
        {{30, 30}, 0, 3, {3, 3}},     // 24 × 24 grid centred
        {{5, 5}, 0, 1, {-2, -2}},     // never below one pixel, overflowing
        {{36, 36}, 4, 4, {2, 2}},     // the item bar's 4-pixel cells
        {{32, 32}, 4, 4, {0, 0}},     // the fragment row
        {{80, 40}, 0, 5, {20, 0}},    // the smaller side decides
        {{33, 47}, 0, 4, {0, 7}},     // remainders are floored
    };
    for (const Case& c : cases) {
        const int u = PixelIcon::cell_size(c.size, c.pixel);
        EXPECT_EQ(u, c.u) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(PixelIcon::grid_origin(c.size, u), c.origin) << c.size.x << "x" << c.size.y;
    }
}

TEST(PixelIcon, PatternTableAndBitOrder) {
    EXPECT_EQ(PixelIcon::PATTERNS.size(), 17u);
    std::set<std::string> names;
    for (const PixelIcon::Pattern& p : PixelIcon::PATTERNS) {
        names.insert(p.name);
        EXPECT_FALSE(PixelIcon::lit_cells(p).empty()) << p.name;
    }
    EXPECT_EQ(names.size(), 17u);
    EXPECT_EQ(PixelIcon::find("nope"), nullptr);
    EXPECT_EQ(PixelIcon().kind(), "lantern");

    // The most significant bit is the leftmost cell: the shard's top row 0c
    // lights columns 4 and 5, its bottom-left tip 40 column 1.
    const PixelIcon::Pattern* shard = PixelIcon::find("shard");
    ASSERT_NE(shard, nullptr);
    EXPECT_TRUE(PixelIcon::lit(*shard, 4, 0));
    EXPECT_TRUE(PixelIcon::lit(*shard, 5, 0));
    EXPECT_FALSE(PixelIcon::lit(*shard, 3, 0));
    EXPECT_FALSE(PixelIcon::lit(*shard, 6, 0));
    EXPECT_TRUE(PixelIcon::lit(*shard, 1, 6));
    EXPECT_FALSE(PixelIcon::lit(*shard, 0, 6));
    EXPECT_FALSE(PixelIcon::lit(*shard, 8, 0));
    EXPECT_FALSE(PixelIcon::lit(*shard, 0, -1));

    // The hourglass is the doorplate's shape: full top and bottom rows, a
    // two-cell waist, mirror-symmetric both ways; 40 lit cells.
    const PixelIcon::Pattern* hg = PixelIcon::find("hourglass");
    ASSERT_NE(hg, nullptr);
    EXPECT_EQ(PixelIcon::lit_cells(*hg).size(), 40u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(PixelIcon::lit(*hg, x, y), PixelIcon::lit(*hg, 7 - x, y));
            EXPECT_EQ(PixelIcon::lit(*hg, x, y), PixelIcon::lit(*hg, x, 7 - y));
        }
    EXPECT_TRUE(PixelIcon::lit(*hg, 3, 3) && PixelIcon::lit(*hg, 4, 3));
    EXPECT_FALSE(PixelIcon::lit(*hg, 2, 3));

    // Drawing order is row by row, left to right.
    const auto cells = PixelIcon::lit_cells(*PixelIcon::find("lantern"));
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells[0], glm::ivec2(3, 0));
    EXPECT_EQ(cells[1], glm::ivec2(4, 0));
}

TEST(PixelPortrait, CellSizeAndGrid) {
    struct Case {
        glm::vec2 size;
        int u;
        glm::ivec2 origin;
    };
    const Case cases[] = {
        {{124, 124}, 7, {6, 6}},   // 112 × 112 grid
        {{40, 40}, 2, {4, 4}},     // the title's avatar
        {{10, 10}, 1, {-3, -3}},   // at least one pixel a cell
        {{200, 96}, 6, {52, 0}},
    };
    for (const Case& c : cases) {
        const int u = PixelPortrait::cell_size(c.size);
        EXPECT_EQ(u, c.u);
        EXPECT_EQ(PixelPortrait::grid_origin(c.size, u), c.origin);
    }
}

TEST(PixelPortrait, MoodsDrawTheirOwnEyesAndMouths) {
    // (mood, open eyes, closed lines, fear whites, mouth line, smirk, sad brows)
    struct Case {
        const char* mood;
        bool open, closed, fear, mouth, smirk, brows;
    };
    const Case cases[] = {
        {"normal", true, false, false, true, false, false},
        {"smile", true, false, false, false, false, false},
        {"whatever", true, false, false, false, false, false},
        {"closed", false, true, false, true, false, false},
        {"smirk", false, true, false, false, true, false},
        {"fear", false, false, true, true, false, false},
        {"sad", true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mood);
        const auto cells = PixelPortrait::face_cells("xiaolong", c.mood);
        EXPECT_EQ(has_cell(cells, 5, 7, 2, 2) && has_cell(cells, 9, 7, 2, 2), c.open);
        EXPECT_EQ(has_cell(cells, 5, 8, 2, 1) && has_cell(cells, 9, 8, 2, 1), c.closed);
        EXPECT_EQ(has_cell(cells, 5, 6, 2, 3) && has_cell(cells, 10, 7, 1, 1), c.fear);
        EXPECT_EQ(has_cell(cells, 6, 9, 4, 1), c.mouth);
        EXPECT_EQ(has_cell(cells, 7, 9, 3, 1) && has_cell(cells, 10, 8, 1, 1), c.smirk);
        EXPECT_EQ(has_cell(cells, 6, 6, 1, 1) && has_cell(cells, 9, 6, 1, 1), c.brows);
    }
    // Fear draws the pupils over the whites.
    const auto fear = PixelPortrait::face_cells("xiaolong", "fear");
    const auto white = std::find_if(fear.begin(), fear.end(), [](auto& c) { return c.x == 5 && c.y == 6; });
    const auto pupil = std::find_if(fear.begin(), fear.end(), [](auto& c) { return c.x == 5 && c.y == 7 && c.w == 1; });
    ASSERT_TRUE(white != fear.end() && pupil != fear.end());
    EXPECT_LT(white - fear.begin(), pupil - fear.begin());
}

TEST(PixelPortrait, CharacterRowsColourTheFace) {
    const PixelPortrait::CharRow& xl = PixelPortrait::char_row("xiaolong");
    const auto cells = PixelPortrait::face_cells("xiaolong", "normal");
    // Background first, the frame ring last.
    ASSERT_GE(cells.size(), 5u);
    EXPECT_TRUE(cells.front().x == 0 && cells.front().w == 16 && cells.front().h == 16);
    EXPECT_TRUE(same(cells.front().color, PixelPortrait::BACKGROUND));
    for (size_t i = cells.size() - 4; i < cells.size(); ++i) EXPECT_TRUE(same(cells[i].color, PixelPortrait::FACE_FRAME));
    EXPECT_TRUE(same(find_cell(cells, 4, 3, 8, 8)->color, xl.skin));
    EXPECT_TRUE(same(find_cell(cells, 2, 12, 12, 4)->color, xl.clothes));
    EXPECT_TRUE(same(find_cell(cells, 4, 11, 8, 2)->color, xl.clothes.lightened(0.08f)));
    EXPECT_TRUE(same(find_cell(cells, 7, 10, 2, 2)->color, xl.skin.darkened(0.15f)));
    EXPECT_TRUE(same(find_cell(cells, 4, 2, 8, 1)->color, xl.hair.lightened(0.12f)));
    EXPECT_TRUE(same(find_cell(cells, 6, 9, 4, 1)->color, xl.skin.darkened(0.4f)));
    EXPECT_TRUE(same(xl.skin, Color::hex("d8b08a")));

    // Glasses only on rodezaza, long hair on zihan and jiyuan.
    EXPECT_TRUE(has_cell(PixelPortrait::face_cells("rodezaza", "normal"), 7, 7, 2, 1));
    EXPECT_FALSE(has_cell(cells, 7, 7, 2, 1));
    EXPECT_TRUE(has_cell(PixelPortrait::face_cells("zihan", "normal"), 2, 4, 1, 5));
    EXPECT_TRUE(has_cell(PixelPortrait::face_cells("jiyuan_boss", "sad"), 13, 4, 1, 5));
    EXPECT_FALSE(has_cell(cells, 2, 4, 1, 5));

    // An id without a row is the dark "unknown" figure.
    const PixelPortrait::CharRow& stranger = PixelPortrait::char_row("nobody");
    EXPECT_STREQ(stranger.id, "unknown");
    EXPECT_TRUE(same(find_cell(PixelPortrait::face_cells("nobody", "normal"), 4, 3, 8, 8)->color,
                     Color::hex("2a2a30")));
    EXPECT_EQ(PixelPortrait::CHARS.size(), 13u);
    // The werewolf table's own four have faces of their own.
    for (const char* seat : {"linxia", "asu", "oldzhou", "xiaoyu"}) EXPECT_STREQ(PixelPortrait::char_row(seat).id, seat);
}

TEST(PixelPortrait, RoundCornersCoverOnlyOutsideTheCircle) {
    const glm::vec2 size(40, 40);
    const glm::vec2 corners[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    for (int k = 0; k < 4; ++k) {
        const auto pts = PixelPortrait::corner_polygon(size, k);
        ASSERT_EQ(pts.size(), 12u);
        EXPECT_EQ(pts[0], corners[k]);
        for (size_t i = 1; i < pts.size(); ++i) {
            EXPECT_NEAR(glm::length(pts[i] - glm::vec2(20, 20)), 20.0f, 1e-3f);
            // Every arc point lies in the corner's own quadrant.
            EXPECT_LE(std::fabs(pts[i].x - corners[k].x), 20.0f + 1e-3f);
            EXPECT_LE(std::fabs(pts[i].y - corners[k].y), 20.0f + 1e-3f);
        }
    }
    // Top-left runs from the left middle (180°) to the top middle (270°).
    const auto tl = PixelPortrait::corner_polygon(size, 0);
    EXPECT_NEAR(tl[1].x, 0, 1e-3f);
    EXPECT_NEAR(tl[1].y, 20, 1e-3f);
    EXPECT_NEAR(tl[11].x, 20, 1e-3f);
    EXPECT_NEAR(tl[11].y, 0, 1e-3f);
    EXPECT_TRUE(same(PixelPortrait().round_bg(), Color(0.02f, 0.03f, 0.04f, 1)));
}

TEST(PixelPortrait, SquareCropAndTints) {
    EXPECT_EQ(PixelPortrait::square_crop(640, 640), glm::vec3(0, 0, 640));
    EXPECT_EQ(PixelPortrait::square_crop(400, 1000), glm::vec3(0, 192, 400));  // the upper part of a tall picture
    EXPECT_EQ(PixelPortrait::square_crop(1000, 400), glm::vec3(300, 0, 400));
    EXPECT_TRUE(same(PixelPortrait::picture_tint("normal"), Color(0.95f, 0.93f, 0.9f)));
    EXPECT_TRUE(same(PixelPortrait::picture_tint("smile"), Color(0.9f, 0.76f, 0.72f)));
    EXPECT_TRUE(same(PixelPortrait::photo_tint("normal"), Color(0.92f, 0.9f, 0.88f)));
    EXPECT_TRUE(same(PixelPortrait::photo_tint("smile"), Color(0.86f, 0.72f, 0.7f)));
    const PixelPortrait::Photo* boss = PixelPortrait::find_photo("jiyuan_boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_STREQ(boss->path, "assets/art/boss_reference.jpg");
    EXPECT_EQ(PixelPortrait::find_photo("jiyuan"), nullptr);
}
