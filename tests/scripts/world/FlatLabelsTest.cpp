// The level's signs in the flat view: upright on the screen, folded out from
// their walls by their height, at a readable size, hollow where the text is
// hidden, and drawn by the flat view instead of by themselves; in 3D the
// labels draw themselves again.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/scene3d/Label3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/ui/UIStyle.h"
#include "scripts/world/FlatLabels.h"
#include "scripts/world/Vision.h"
#include "tests/support/WorldRig.h"

namespace {

class FlatLabelsTest : public WorldRig {};

const FlatLabels::Placed* find(const std::vector<FlatLabels::Placed>& v, const std::string& text) {
    for (const FlatLabels::Placed& p : v)
        if (p.text == text) return &p;
    return nullptr;
}

}  // namespace

TEST_F(FlatLabelsTest, SignsAreLetteredUprightOutFromTheirWallsAndReadable) {
    eng::Label3D *high = nullptr, *low = nullptr, *hidden = nullptr, *front = nullptr, *floor_words = nullptr;
    RigLevel* level = add_level([&](RigLevel& l) {
        // A wall facing +z at z = -3: signs at two heights, a hidden text and
        // a front that only the 3D view shows; words lying on the floor.
        high = Build::label3d(&l, "出口 →", {0.0f, 2.3f, -3.0f}, 84);
        low = Build::label3d(&l, "门牌还亮着", {0.0f, 0.9f, -3.0f}, 84);
        hidden = Vision::hidden_text(&l, "背面写着：别回头", {3.0f, 1.6f, -3.0f}, 84);
        front = Vision::only_3d(Build::label3d(&l, "正面", {-3.0f, 1.6f, -3.0f}, 84));
        floor_words = Vision::hidden_text(&l, "只有 2D 才看得见", {0.0f, 0.03f, 0.0f}, 120);
        floor_words->set_rotation(glm::vec3(-glm::half_pi<float>(), 0.0f, 0.0f));
        l.spawn_player({0.0f, 0.0f, 2.0f}, 0.0);
    });
    frames(2);
    ASSERT_NE(level->flat_labels, nullptr);
    const glm::vec2 screen(1280, 720);
    EXPECT_TRUE(level->flat_labels->layout(screen).empty());  // 3D: they draw themselves
    EXPECT_TRUE(high->show_mesh);

    gs->set_mode(true);
    frames(2);
    const std::vector<FlatLabels::Placed> placed = level->flat_labels->layout(screen);
    EXPECT_EQ(placed.size(), 4u);
    EXPECT_EQ(find(placed, "正面"), nullptr);
    for (const eng::Label3D* l : {high, low, hidden, floor_words}) EXPECT_FALSE(l->show_mesh) << l->text;
    const FlatLabels::Placed *h = find(placed, "出口 →"), *lo = find(placed, "门牌还亮着"),
                             *hid = find(placed, "背面写着：别回头"), *fl = find(placed, "只有 2D 才看得见");
    ASSERT_TRUE(h && lo && hid && fl);
    // Readable: never under 24 px a line on a 1280 × 720 screen.
    for (const FlatLabels::Placed* p : {h, lo, hid, fl}) {
        EXPECT_GE(p->size, 24) << p->text;
        EXPECT_GE(p->outline, 2) << p->text;
    }
    // Folded out from the wall by their heights: +z is down the screen, so
    // the higher sign stands lower, as far below as the heights differ.
    const eng::Camera3D* cam = eng::Camera3D::current(tree.get());
    ASSERT_NE(cam, nullptr);
    const float per_metre = 720.0f / cam->size;
    EXPECT_GT(h->centre.y - lo->centre.y, 1.4f * per_metre * 0.8f);
    EXPECT_NEAR(h->centre.x, lo->centre.x, 0.5f);
    // Apart, so the two lines do not run into each other.
    EXPECT_GT(h->centre.y - lo->centre.y, float(h->size + lo->size) * 0.6f);
    // Lying on the floor, the words stay where they lie.
    EXPECT_NEAR(glm::distance(fl->centre, cam->unproject_position(floor_words->global_position(), screen)), 0.0f, 0.5f);
    // Hidden text shows hollow: its outline with the page through it.
    EXPECT_TRUE(hid->hollow);
    EXPECT_EQ(hid->fill, FlatLabels::PAGE);
    EXPECT_FALSE(h->hollow);

    gs->set_mode(false);
    frames(2);
    EXPECT_TRUE(level->flat_labels->layout(screen).empty());
    for (const eng::Label3D* l : {high, low, hidden, floor_words}) EXPECT_TRUE(l->show_mesh) << l->text;
}

TEST_F(FlatLabelsTest, AFoldStandsOutAlongTheFaceByTheHeight) {
    eng::Label3D* side = nullptr;
    add_level([&](RigLevel& l) {
        // On a wall facing +x, 1.5 m up.
        side = Build::label3d(&l, "东", {2.0f, 1.5f, 0.0f}, 48, UIStyle::PAPER, 90.0);
        l.spawn_player({0.0f, 0.0f, 2.0f}, 0.0);
    });
    frames(1);
    const glm::vec3 p = FlatLabels::fold_point(*side);
    EXPECT_NEAR(p.x, 3.5f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);  // laid on the floor
    // From a floor at 1 m, half a metre.
    EXPECT_NEAR(FlatLabels::fold_point(*side, 1.0f).x, 2.5f, 1e-4f);
}

TEST_F(FlatLabelsTest, ALabelTurnedToTheCameraStaysWhereItWasPlaced) {
    eng::Label3D* placed = nullptr;
    add_level([&](RigLevel& l) {
        placed = Vision::read_from_above(Vision::only_2d(Build::label3d(&l, "② 讲台", {1.0f, 1.2f, -2.0f}, 110)));
        l.spawn_player({0.0f, 0.0f, 2.0f}, 0.0);
    });
    frames(1);
    const glm::vec3 p = FlatLabels::fold_point(*placed);
    EXPECT_NEAR(glm::distance(p, glm::vec3(1.0f, 1.2f, -2.0f)), 0.0f, 1e-4f);
}

TEST_F(FlatLabelsTest, LinesKeepClearOfEachOtherOfTheOverlayAndOfThingsAndABoardsLinesStayOnIt) {
    eng::Label3D *a = nullptr, *b = nullptr, *c = nullptr;
    eng::Node3D* board = nullptr;
    std::vector<eng::Label3D*> lines;
    RigLevel* level = add_level([&](RigLevel& l) {
        // Two notices on one spot of the wall, a third beside them.
        a = Build::label3d(&l, "禁止夜不归宿", {0.0f, 1.6f, -3.0f}, 84);
        b = Build::label3d(&l, "第五十四张，在背面", {0.2f, 1.6f, -3.0f}, 84);
        c = Build::label3d(&l, "台风红色预警", {-2.5f, 1.2f, -3.0f}, 84);
        // A board on the wall to the right, its back laid down on the floor
        // before it, with three lines turned to the camera.
        board = l.make_child<eng::Node3D>("Board");
        board->set_position({5.0f, 1.6f, -3.0f});
        Build::box(board, {5.0f, 1.2f, 0.05f}, {0.0f, 0.0f, 0.0f}, UIStyle::PAPER);
        Build::box(board, {5.0f, 0.02f, 2.4f}, {0.0f, -1.59f, 1.25f}, UIStyle::PAPER);
        for (int i = 0; i < 3; ++i)
            lines.push_back(Vision::read_from_above(Vision::only_2d(
                Build::label3d(board, i == 0 ? "把教室摆回原来的样子。" : "① 钟，拨回正着走", {0.0f, 0.4f - 0.6f * float(i), 0.3f + 0.5f * float(i)}, 110))));
        l.spawn_player({0.0f, 0.0f, 2.0f}, 0.0);
    });
    frames(1);
    gs->set_mode(true);
    frames(2);
    const glm::vec2 screen(1280, 720);
    const eng::Camera3D* cam = eng::Camera3D::current(tree.get());
    ASSERT_NE(cam, nullptr);
    // The overlay holds the place where the third notice would stand.
    const glm::vec2 at = cam->unproject_position(FlatLabels::fold_point(*c), screen);
    const eng::Rect2 held(at.x - 60.0f, at.y - 20.0f, 120.0f, 40.0f);
    level->flat_labels->keep_out = [&](glm::vec2) { return std::vector<eng::Rect2>{held}; };
    const std::vector<FlatLabels::Placed> placed = level->flat_labels->layout(screen);
    auto ink = [&](const eng::Label3D* l) {
        for (const FlatLabels::Placed& p : placed)
            if (p.label == l) return p.ink;
        ADD_FAILURE() << "not lettered: " << l->text;
        return eng::Rect2();
    };
    auto apart = [](const eng::Rect2& x, const eng::Rect2& y) {
        const eng::Rect2 i = x.intersection(y);
        return i.w <= 3.0f || i.h <= 3.0f;
    };
    EXPECT_TRUE(apart(ink(a), ink(b)));
    EXPECT_TRUE(apart(ink(c), held));
    const eng::Rect2 page = FlatLabels::on_screen(*cam, FlatLabels::mesh_bounds(board), screen);
    for (const eng::Label3D* l : lines) {
        const eng::Rect2 r = ink(l);
        EXPECT_TRUE(r.x >= page.x && r.y >= page.y && r.x + r.w <= page.x + page.w && r.y + r.h <= page.y + page.h)
            << l->text << " off its board";
        EXPECT_GE(r.h, FlatLabels::MIN_PX * 0.9f) << "still read";
    }
}

namespace {

bool apart(const eng::Rect2& x, const eng::Rect2& y) {
    const eng::Rect2 i = x.intersection(y);
    return i.w <= 3.0f || i.h <= 3.0f;
}

bool inside(const eng::Rect2& outer, const eng::Rect2& r) {
    const eng::Rect2 o = outer.grown(3.0f);
    return r.x >= o.x && r.y >= o.y && r.x + r.w <= o.x + o.w && r.y + r.h <= o.y + o.h;
}

}  // namespace

TEST_F(FlatLabelsTest, InACrowdedSpotALineWithNowhereClearIsLeftOutNeverPrintedOverWords) {
    // Sixteen notices on one spot of the wall, and the overlay holding all
    // the screen but a window round them that has room for a few.
    std::vector<eng::Label3D*> notices;
    RigLevel* level = add_level([&](RigLevel& l) {
        for (int i = 0; i < 16; ++i)
            notices.push_back(Build::label3d(&l, "夜归" + std::to_string(i), {0.05f * float(i), 1.6f, -3.0f}, 84));
        l.spawn_player({0.0f, 0.0f, 2.0f}, 0.0);
    });
    frames(1);
    gs->set_mode(true);
    frames(2);
    const glm::vec2 screen(1280, 720);
    const eng::Camera3D* cam = eng::Camera3D::current(tree.get());
    ASSERT_NE(cam, nullptr);
    const glm::vec2 at = cam->unproject_position(FlatLabels::fold_point(*notices.front()), screen);
    const eng::Rect2 window(at.x - 300.0f, at.y - 75.0f, 600.0f, 150.0f);
    const std::vector<eng::Rect2> held = {
        {0.0f, 0.0f, screen.x, window.y},
        {0.0f, window.y + window.h, screen.x, screen.y - window.y - window.h},
        {0.0f, window.y, window.x, window.h},
        {window.x + window.w, window.y, screen.x - window.x - window.w, window.h},
    };
    level->flat_labels->keep_out = [&](glm::vec2) { return held; };
    level->flat_labels->things = [] { return std::vector<eng::Aabb>(); };
    // Twice: the second time each line starts from the spot it kept.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<FlatLabels::Placed> placed = level->flat_labels->layout(screen);
        EXPECT_GE(placed.size(), 2u) << "the window still holds some";
        EXPECT_LT(placed.size(), notices.size()) << "not all of them fit";
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(inside(window, placed[i].ink)) << placed[i].text << " under the overlay";
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_TRUE(apart(placed[i].ink, placed[j].ink)) << placed[i].text << " over " << placed[j].text;
        }
    }
}

TEST_F(FlatLabelsTest, ABoardsColumnStandsOnThePartOfTheBoardInViewAndClearOfTheOverlay) {
    // A board whose back lies deep on the floor before it, its three lines
    // near the front edge.
    eng::Node3D* board = nullptr;
    std::vector<eng::Label3D*> lines;
    RigLevel* level = add_level([&](RigLevel& l) {
        board = l.make_child<eng::Node3D>("Board");
        board->set_position({0.0f, 1.6f, -3.0f});
        Build::box(board, {5.0f, 1.2f, 0.05f}, {0.0f, 0.0f, 0.0f}, UIStyle::PAPER);
        Build::box(board, {5.0f, 0.02f, 3.6f}, {0.0f, -1.59f, 1.85f}, UIStyle::PAPER);
        for (int i = 0; i < 3; ++i)
            lines.push_back(Vision::read_from_above(Vision::only_2d(Build::label3d(
                board, i == 0 ? "把教室摆回原来的样子。" : "① 钟，拨回正着走", {0.0f, 0.0f, 3.0f + 0.3f * float(i)}, 110))));
        l.spawn_player({0.0f, 0.0f, 2.0f}, 0.0);
    });
    frames(1);
    gs->set_mode(true);
    frames(2);
    const glm::vec2 screen(1280, 720);
    const eng::Rect2 view(0, 0, screen.x, screen.y);
    const eng::Camera3D* cam = eng::Camera3D::current(tree.get());
    ASSERT_NE(cam, nullptr);
    level->flat_labels->things = [] { return std::vector<eng::Aabb>(); };
    auto board_lines = [&] {
        std::vector<eng::Rect2> out;
        for (const FlatLabels::Placed& p : level->flat_labels->layout(screen))
            if (std::find(lines.begin(), lines.end(), p.label) != lines.end()) out.push_back(p.ink);
        return out;
    };

    // The overlay holds the board's top: the column moves down the board.
    const eng::Rect2 page = FlatLabels::on_screen(*cam, FlatLabels::mesh_bounds(board), screen);
    ASSERT_TRUE(inside(view, page));
    const eng::Rect2 band(0.0f, 0.0f, screen.x, page.y + page.h * 0.35f);
    level->flat_labels->keep_out = [&](glm::vec2) { return std::vector<eng::Rect2>{band}; };
    std::vector<eng::Rect2> set = board_lines();
    EXPECT_EQ(set.size(), lines.size());
    for (const eng::Rect2& r : set) {
        EXPECT_TRUE(inside(page, r)) << "off its board";
        EXPECT_TRUE(apart(r, band)) << "under the overlay";
    }

    // Walked away so the board slides off the top: what is shown lies on
    // the part still in view, and what finds no room there waits.
    level->flat_labels->keep_out = [](glm::vec2) { return std::vector<eng::Rect2>(); };
    level->player->set_position({0.0f, 0.0f, 4.6f});
    frames(2);
    const eng::Rect2 cut = FlatLabels::on_screen(*cam, FlatLabels::mesh_bounds(board), screen);
    ASSERT_LT(cut.y, 0.0f);
    set = board_lines();
    EXPECT_FALSE(set.empty());
    for (const eng::Rect2& r : set) {
        EXPECT_TRUE(inside(cut, r)) << "off its board";
        EXPECT_TRUE(inside(view, r)) << "off the screen";
    }
}
